// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Kalkulator developers
// Says what Windows reads from a program's resources, as Explorer's Properties do:
//   resource_info PROGRAM.exe
// prints, one per line and in UTF-8,
//   fileversion A.B.C.D           the fixed part of the version resource
//   productversion A.B.C.D
//   filetype N                    1 for an application
//   string NAME=VALUE             each value of the version resource's string table, in
//                                 the language and code page its translation entry names
//   translation LANGUAGE CODEPAGE in hexadecimal
//   manifest                      then the application manifest's text to the end
// and ends with 0; with 1 when the file has no version resource or no manifest.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t *text, int length = -1)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back(); // the terminating zero
    return out;
}

void printVersion(const char *name, DWORD high, DWORD low)
{
    std::printf("%s %lu.%lu.%lu.%lu\n", name, high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_info PROGRAM.exe\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY); // the manifest's bytes as they are
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<unsigned char> info(size);
    if (size == 0 || !::GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "resource_info: no version resource\n");
        return 1;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) || !fixed) {
        std::fprintf(stderr, "resource_info: no fixed version information\n");
        return 1;
    }
    printVersion("fileversion", fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    printVersion("productversion", fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    std::printf("filetype %lu\n", fixed->dwFileType);

    struct Translation
    {
        WORD language, codePage;
    } *translations = nullptr;
    if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &length)
        || length < sizeof(Translation)) {
        std::fprintf(stderr, "resource_info: no translation entry\n");
        return 1;
    }
    std::printf("translation %04x %04x\n", translations->language, translations->codePage);
    static const wchar_t *const kNames[] = {L"CompanyName",    L"FileDescription",  L"FileVersion",  L"InternalName",
                                            L"LegalCopyright", L"OriginalFilename", L"ProductName",  L"ProductVersion",
                                            L"Comments",       L"LegalTrademarks",  L"PrivateBuild", L"SpecialBuild"};
    for (const wchar_t *name : kNames) {
        wchar_t path[128];
        std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language, translations->codePage,
                      name);
        wchar_t *value = nullptr;
        if (::VerQueryValueW(info.data(), path, reinterpret_cast<void **>(&value), &length) && value)
            std::printf("string %s=%s\n", utf8(name).c_str(), utf8(value).c_str());
    }

    const HMODULE module =
        ::LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    const HRSRC found = module ? ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST) : nullptr;
    const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    if (!loaded) {
        std::fprintf(stderr, "resource_info: no application manifest (resource 1 of type RT_MANIFEST)\n");
        return 1;
    }
    std::printf("manifest\n");
    std::fwrite(::LockResource(loaded), 1, ::SizeofResource(module, found), stdout);
    return 0;
}
