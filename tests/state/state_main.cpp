#include <gtest/gtest.h>

#include <QCoreApplication>

// The state runs on an event loop, as in the application.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
