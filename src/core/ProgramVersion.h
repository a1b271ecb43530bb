#pragma once

#include <QString>

// The version of this build, from one place: CMake's project version, and
// after it the git description of the checkout it was built from, when it
// was built from one. The program and orvelta-cli print it for --version.
class ProgramVersion {
public:
    // "1.9.2": the project version alone.
    static QString number();
    // "1.9.2 (v1.9.2-3-g557eadb)", or the number alone outside a checkout.
    static QString text();
};
