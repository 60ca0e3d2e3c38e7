Class C
 Private v
 Public Default Property Get Value()
  Value = v
 End Property
 Public Property Let Value(x)
  v = x
 End Property
 Sub Class_Initialize()
  v = 0
 End Sub
End Class
Set o = New C
o.Value = 3
With o
 .Value = .Value + 1
End With
