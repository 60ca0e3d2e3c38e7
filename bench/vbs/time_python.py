# time_python.py PROGRAM.py : runs one benchmark program and prints the seconds it took
# (compiling and running) and the value of its variable result, like vbs_time does.
import sys
import time

with open(sys.argv[1]) as f:
    source = f.read()
start = time.perf_counter()
scope = {"__name__": "__bench__"}
exec(compile(source, sys.argv[1], "exec"), scope)
stop = time.perf_counter()
print("%.6f %s" % (stop - start, scope["result"]))
