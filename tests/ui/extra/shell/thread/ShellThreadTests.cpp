// The producer's and the list view's tests, compiled once more for the
// thread-check program (the usual build compiles their files in its batches).
#include "tests/ui/extra/shell/cxShellProducer_test.cpp"
#include "tests/ui/extra/shell/cxShellListView_test.cpp"
