// The main of every test binary: registers the asset kinds of the folder libraries the binary
// links (RegisterLinkedFolders is generated per binary, see cmake/Orbalo.cmake), then runs the
// tests.
#include <gmock/gmock.h>

void RegisterLinkedFolders();

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    RegisterLinkedFolders();
    return RUN_ALL_TESTS();
}
