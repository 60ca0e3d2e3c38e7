# Property sets on a host object, as macros set dialog controls.
class Host:
    def __init__(self):
        self._value = 0

    @property
    def value(self):
        return self._value

    @value.setter
    def value(self, v):
        self._value = v

host = Host()

def main():
    for i in range(1, 300000 + 1):
        host.value = i
    return host.value

result = main()
