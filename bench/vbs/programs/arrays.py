# Array loops: fill, sum, and reverse in place.
def main():
    n = 200000
    a = [None] * (n + 1)
    for i in range(0, n + 1):
        a[i] = i * 2
    total = 0
    for i in range(0, n + 1):
        total = total + a[i]
    for i in range(0, n // 2 + 1):
        t = a[i]
        a[i] = a[n - i]
        a[n - i] = t
    return total + a[0]

result = main()
