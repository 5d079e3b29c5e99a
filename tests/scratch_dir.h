// A scratch folder that is the current directory while the object lives.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "planszownik-test") {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        path_ = mkdtemp(tmpl.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        // Tests may leave read-only folders behind: make them removable.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, old_;
};

}  // namespace testing_support
