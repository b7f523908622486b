// A shared library that is not an add-in: it exports none of the entry points.
extern "C" __attribute__((visibility("default"))) int some_other_function() { return 42; }
