#pragma once
// The one way the tests and the benchmarks make a folder of their own: fresh under the system's
// temporary directory, and removed with all it holds when the object goes.

#include <string>

namespace dedid::test_support {

class TempFolder {
public:
    TempFolder(); // throws std::system_error when no folder can be made
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; } // without a '/' at the end

private:
    std::string path_;
};

} // namespace dedid::test_support
