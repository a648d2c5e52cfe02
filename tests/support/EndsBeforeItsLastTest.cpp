// A test program whose second test ends the whole process with status 0, as an exit called from a signal
// handler or deep in a library would: its third test never runs, and its run must fail all the same.
#include <gtest/gtest.h>

#include <unistd.h>

TEST(EndsBeforeItsLastTest, First)
{
    SUCCEED();
}

TEST(EndsBeforeItsLastTest, EndsTheProcess)
{
    ::_exit(0);
}

TEST(EndsBeforeItsLastTest, NeverRuns)
{
    SUCCEED();
}
