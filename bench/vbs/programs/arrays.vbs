' Array loops: fill, sum, and reverse in place.
Function Main()
  Dim a(), i, total, t, n
  n = 200000
  ReDim a(n)
  For i = 0 To n
    a(i) = i * 2
  Next
  total = 0
  For i = 0 To n
    total = total + a(i)
  Next
  For i = 0 To n \ 2
    t = a(i)
    a(i) = a(n - i)
    a(n - i) = t
  Next
  Main = total + a(0)
End Function
Result = Main()
