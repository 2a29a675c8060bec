// Reads a program's resources the way Windows does and prints them: the fixed and the text
// version information, the icon group's entries, and for each size of the icon its pixels as
// Windows loads them (RRGGBBAA, AA the opacity).
//
//   resource_check PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resource_ids.h"

namespace {

#pragma pack(push, 2)
// Prints one program file's resources to standard output, as plain lines in a fixed order. The
// version block is read straight from the path; after that the file is mapped as a module, and the
// icon group and the pixels are taken from that module. Each printing step returns false as soon
// as something is absent, and main turns this into a message and exit status 1, so lines printed
// before the failure stay in the output. A wrong argument count gives status 2.
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colorCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInRes;
  WORD id;
};
// The entries follow this 6-byte header directly in the resource. Packing to 2 keeps an entry at
// 14 bytes; default alignment would pad it to 16 and every entry after the first would be misread.
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

// With length -1 the size includes the terminator: "abc" gives 4, so the string holds 3
// characters. A failed conversion gives 0 and an empty string.
std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

bool PrintVersion(const wchar_t* path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, 0, size, block.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The query returns pointers into block, so block must outlive fixed and value.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)) return false;
  // Each DWORD packs two numbers: 0x00010002 reads as 1.2.
  const unsigned parts[] = {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                            HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
  std::printf("fixed %u.%u.%u.%u\n", parts[0], parts[1], parts[2], parts[3]);
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"OriginalFilename",
                              L"ProductName", L"FileDescription"}) {
    // The key names one language and code page, so strings stored under another are not found.
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
      return false;
    std::printf("%s %s\n", Utf8(name).c_str(), Utf8(value).c_str());
  }
  return true;
}

bool PrintIconGroup(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(TGDELTA_ICON), MAKEINTRESOURCEW(14));
  if (found == nullptr) return false;
  const auto* header =
      static_cast<const GroupIconHeader*>(LockResource(LoadResource(module, found)));
  if (header == nullptr) return false;
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  for (WORD i = 0; i < header->count; ++i) {
    std::printf("image %ux%u %u colours %u bits\n", entries[i].width, entries[i].height,
                entries[i].colorCount, entries[i].bitCount);
  }
  return true;
}

// Returns the rows as 32-bit pixels, which need no row padding, or an empty vector if fewer than
// size rows were copied.
std::vector<DWORD> Pixels(HBITMAP bitmap, int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<std::size_t>(size) * size);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, size, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != size) pixels.clear();
  return pixels;
}

bool PrintIconPixels(HMODULE module, int size) {
  HICON icon = static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(TGDELTA_ICON), IMAGE_ICON, size, size, 0));
  if (icon == nullptr) return false;
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return false;
  const std::vector<DWORD> colour = Pixels(info.hbmColor, size);
  // GetIconInfo creates both bitmaps for the caller, so they are deleted apart from the icon,
  // before any early return.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  if (colour.empty()) return false;
  std::printf("size %d\n", size);
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * size + x;
      char text[12];
      // Moves the opacity from the top byte to the bottom: 0x80112233 prints as 11223380.
      std::snprintf(text, sizeof text, "%08lX",
                    static_cast<unsigned long>((colour[i] & 0xFFFFFF) << 8 | colour[i] >> 24));
      if (x > 0) row += ' ';
      row += text;
    }
    std::printf("%s\n", row.c_str());
  }
  return true;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  // The program's own name is the first argument, hence 2.
  if (args == nullptr || count != 2) {
    std::fprintf(stderr, "usage: resource_check PROGRAM.exe\n");
    return 2;
  }
  const wchar_t* path = args[1];
  if (!PrintVersion(path)) {
    std::printf("no version information\n");
    return 1;
  }
  // Mapped as data, the program's code is not run and its imports are not loaded.
  HMODULE module =
      LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr || !PrintIconGroup(module)) {
    std::printf("no icon\n");
    return 1;
  }
  for (int size : {16, 24, 32, 48, 256}) {
    if (!PrintIconPixels(module, size)) {
      std::printf("no icon of %d pixels\n", size);
      return 1;
    }
  }
  FreeLibrary(module);
  return 0;
}
