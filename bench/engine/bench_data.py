"""The benchmark table of BenchData.cpp, generated the same way, as a pandas DataFrame."""

import pandas as pd

REGIONS = [
    "north", "south", "east", "west", "central", "alpha", "bravo", "charlie", "delta", "echo",
    "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima", "mike", "november", "oscar",
    "papa", "quebec", "romeo", "sierra", "tango", "uniform", "victor", "whiskey", "xray", "yankee",
    "zulu", "amber", "beige", "coral", "denim", "ebony", "fern", "gold", "hazel", "ivory"]


class Lcg:
    def __init__(self):
        self.state = 12345

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state >> 8

    def below(self, n):
        return self.next() % n


def cased(word, how):
    if how == 1:
        return word.upper()
    if how == 2:
        return word[0].upper() + word[1:]
    return word


def make_table(rows=65536, cols=20):
    rng = Lcg()
    data = {c: [] for c in range(1, cols + 1)}
    for _ in range(rows):
        region = rng.below(40)
        how = rng.below(3)
        data[1].append(cased(REGIONS[region], how))
        data[2].append(float(rng.below(1000)))
        data[3].append("C" + str(rng.below(5000)))
        for c in range(4, cols + 1):
            x = rng.below(1000000)
            if c % 3 == 1:
                data[c].append(x / 100.0)
            elif c % 3 == 2:
                data[c].append(40000.0 + float(x % 6000))  # a date serial
            else:
                data[c].append("t" + str(x % 100000))
    return pd.DataFrame({f"c{c}": data[c] for c in data})
