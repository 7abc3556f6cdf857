// The thrumble executable as a whole: what it is and how it ends.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/build_switches.h"
#include "support/process.h"

namespace {

// The shared libraries that an ELF executable names as needed.
std::set<std::string> needed_libraries(const std::string& image) {
    std::set<std::string> names;
    auto header = reinterpret_cast<const Elf32_Ehdr*>(image.data());
    auto segments = reinterpret_cast<const Elf32_Phdr*>(image.data() + header->e_phoff);
    auto file_offset = [&](Elf32_Addr address) -> size_t {
        for (int i = 0; i < header->e_phnum; ++i)
            if (segments[i].p_type == PT_LOAD && address >= segments[i].p_vaddr &&
                address < segments[i].p_vaddr + segments[i].p_filesz)
                return address - segments[i].p_vaddr + segments[i].p_offset;
        return 0;
    };
    for (int i = 0; i < header->e_phnum; ++i) {
        if (segments[i].p_type != PT_DYNAMIC) continue;
        auto dynamic = reinterpret_cast<const Elf32_Dyn*>(image.data() + segments[i].p_offset);
        size_t strings = 0;
        for (auto d = dynamic; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_STRTAB) strings = file_offset(d->d_un.d_ptr);
        for (auto d = dynamic; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_NEEDED) names.insert(image.data() + strings + d->d_un.d_val);
    }
    return names;
}

TEST(Executable, IsAnI386Program) {
    std::string image = test::read_file(test::thrumble_executable());
    ASSERT_GT(image.size(), sizeof(Elf32_Ehdr));
    auto header = reinterpret_cast<const Elf32_Ehdr*>(image.data());
    EXPECT_EQ(std::memcmp(header->e_ident, ELFMAG, SELFMAG), 0);
    EXPECT_EQ(header->e_ident[EI_CLASS], ELFCLASS32);
    EXPECT_EQ(header->e_machine, EM_386);
    if constexpr (!rt::build::second_build && !rt::build::sanitize) {
        // The GCC deliverable carries its C++ library: it needs the C library alone.
        EXPECT_EQ(needed_libraries(image), std::set<std::string>{"libc.so.6"});
    } else {
        EXPECT_TRUE(needed_libraries(image).count("libc.so.6"));
    }
}

TEST(Executable, StartsAndEndsWithCodeZero) {
    test::ProcessResult run = test::run_process({test::thrumble_executable(), "an", "argument"}, "", "", true);
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

}  // namespace
