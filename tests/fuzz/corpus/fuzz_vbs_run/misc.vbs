Select Case x
Case 1, 2 To 5, Is > 10
 y = "a"""
Case Else
 y = #1/2/2024#
End Select
Do While x < 5 : x = x + 1 : Loop
While False
Wend
On Error Resume Next
Err.Raise 5
On Error Goto 0
ReDim Preserve a(5, 2)
Erase a
x = &HFF + &O17 + 1.5E3 - .5 \ 2 Mod 3 ^ 2 & "s"
If Not a Is Nothing And b Or c Xor d Eqv e Imp f Then MsgBox "x", vbYesNo Else Execute "y = 1"
