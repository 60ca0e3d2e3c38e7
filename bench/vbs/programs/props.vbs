' Property sets on a host object, as macros set dialog controls.
Function Main()
  Dim i
  For i = 1 To 300000
    Host.Value = i
  Next
  Main = Host.Value
End Function
Result = Main()
