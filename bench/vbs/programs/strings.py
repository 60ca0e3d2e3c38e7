# String building: appending one character at a time, then reading it back.
def main():
    s = ""
    for i in range(1, 300000 + 1):
        s = s + chr(65 + i % 26)
    n = 0
    for i in range(1, len(s) + 1, 7):
        if s[i - 1:i] == "A":
            n = n + 1
    return len(s) + n

result = main()
