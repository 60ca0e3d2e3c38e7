' String building: appending one character at a time, then reading it back.
Function Main()
  Dim s, i, n
  s = ""
  For i = 1 To 300000
    s = s & Chr(65 + i Mod 26)
  Next
  n = 0
  For i = 1 To Len(s) Step 7
    If Mid(s, i, 1) = "A" Then n = n + 1
  Next
  Main = Len(s) + n
End Function
Result = Main()
