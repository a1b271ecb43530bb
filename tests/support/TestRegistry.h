#pragma once

#include <QObject>

#include <functional>
#include <vector>

// One test executable per source folder holds several Qt Test classes; each
// test file registers its class with ORVELTA_TEST(Class) and the shared main
// runs them all (the exit status counts the failed classes).
class TestRegistry {
public:
    using Factory = std::function<QObject*()>;
    static std::vector<std::pair<const char*, Factory>>& entries();
    static int add(const char* name, Factory factory);
    static int runAll(int argc, char** argv);
};

#define ORVELTA_TEST(Class) \
    static const int orvelta_test_registered_##Class = TestRegistry::add(#Class, [] { return new Class; });
