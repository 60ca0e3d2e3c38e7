# Recursive Fibonacci: procedure calls, comparisons and integer arithmetic.
def fib(n):
    if n < 2:
        return n
    else:
        return fib(n - 1) + fib(n - 2)

result = fib(27)
