#include "TestRegistry.h"

#include <QTest>

#include <memory>

std::vector<std::pair<const char*, TestRegistry::Factory>>& TestRegistry::entries()
{
    static std::vector<std::pair<const char*, Factory>> list;
    return list;
}

int TestRegistry::add(const char* name, Factory factory)
{
    entries().emplace_back(name, std::move(factory));
    return int(entries().size());
}

int TestRegistry::runAll(int argc, char** argv)
{
    // "-class Name" runs one class; every other argument goes to Qt Test.
    QByteArray only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (QByteArray(argv[i]) == "-class" && i + 1 < argc) {
            only = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    int failed = 0;
    for (auto& [name, factory] : entries()) {
        if (!only.isEmpty() && only != name)
            continue;
        std::unique_ptr<QObject> test(factory());
        if (QTest::qExec(test.get(), int(args.size()), args.data()) != 0)
            ++failed;
    }
    return failed;
}
