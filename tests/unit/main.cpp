/*
 * Runs all tests on a thread where OLE is initialised, and returns their status after OLE is shut
 * down.
 */
#include <gmock/gmock.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (FAILED(OleInitialize(nullptr))) {
        std::fputs("OLE could not be initialised.\n", stderr);
        return EXIT_FAILURE;
    }
    const int status = RUN_ALL_TESTS();
    OleUninitialize();
    return status;
}
