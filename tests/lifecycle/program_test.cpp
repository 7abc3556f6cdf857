// The thrumble executable as a whole: what it is and how it ends.
#include <gtest/gtest.h>


#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <elf.h>
#endif

#include <cstring>
#include <set>
#include <string>

#include "platform/build_switches.h"
#include "support/process.h"

namespace {

#ifdef _WIN32

// The image's headers, and the file offset of a relative virtual address.
struct PeImage {
    const std::string& bytes;
    const IMAGE_NT_HEADERS32* headers() const {
        auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
    }
    size_t file_offset(DWORD rva) const {
        const IMAGE_NT_HEADERS32* nt = headers();
        auto section = IMAGE_FIRST_SECTION(nt);
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->SizeOfRawData)
                return rva - section->VirtualAddress + section->PointerToRawData;
        return 0;
    }
};

// The DLLs that a PE executable imports from, by the names it gives.
std::set<std::string> needed_libraries(const std::string& image) {
    PeImage pe{image};
    std::set<std::string> names;
    const IMAGE_DATA_DIRECTORY& imports = pe.headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return names;
    auto entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(image.data() + pe.file_offset(imports.VirtualAddress));
    for (; entry->Name != 0; ++entry) names.insert(image.data() + pe.file_offset(entry->Name));
    return names;
}

TEST(Executable, IsAWindowsGuiProgramForI386) {
    std::string image = test::read_file(test::thrumble_executable());
    ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
    ASSERT_EQ(image.compare(0, 2, "MZ"), 0);
    const IMAGE_NT_HEADERS32* nt = PeImage{image}.headers();
    EXPECT_EQ(nt->Signature, DWORD(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    // It opens its own console: the GUI subsystem.
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
#ifndef THRUMBLE_SECOND_BUILD
    // The GCC deliverable carries its C++ library: it needs the system's
    // own DLLs and the C library alone.
    EXPECT_EQ(needed_libraries(image), (std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
#else
    // The second build links the shared C++ run time: at most its DLLs
    // besides those.
    const std::set<std::string> allowed = {"KERNEL32.dll", "msvcrt.dll", "libstdc++-6.dll", "libgcc_s_dw2-1.dll"};
    for (const std::string& name : needed_libraries(image)) EXPECT_TRUE(allowed.count(name)) << name;
#endif
}

#else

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

#endif

TEST(Executable, StartsAndEndsWithCodeZero) {
    test::ProcessResult run = test::run_process({test::thrumble_executable(), "an", "argument"}, "", "", true);
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

}  // namespace
