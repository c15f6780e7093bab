# The library binds its unpacking module at run time: nothing to find beyond
# the system's dynamic loader, which the exported target already names.
