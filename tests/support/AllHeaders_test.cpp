// Every public header of the tree, included together (the list is made by
// tests/support/AllHeaders.cmake from the headers there are): two headers
// that declare the same name at namespace scope fail to build here.
#include "AllPublicHeaders.h"
