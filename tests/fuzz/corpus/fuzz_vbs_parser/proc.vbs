Dim a, b(3)
Const C = 5
Function F(ByVal x, ByRef y)
  If x > 1 Then F = x * F(x - 1, y) Else F = 1
End Function
For i = 1 To 10 Step 2 : a = a & i : Next
