#pragma once

// What the fuzz targets share: a folder of their own for the files they write
// from each input, the writing of those files, and a quiet log.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace ozfuzz {

/// Makes a new folder "/tmp/ozfuzz-<name>-XXXXXX" with the given subfolders (in
/// order, so a parent comes before its children); its path, ending in "/".
/// Aborts when the folder cannot be made: the target cannot run without it.
std::string MakeFolder(const char* name, std::initializer_list<const char*> subfolders = {});

/// Writes the bytes as the whole file; whether every byte was written.
bool WriteBytes(const std::string& path, const void* data, size_t size);

/// The input as the file `stem`.json, or with `binary` as its binary form
/// `stem`.ozbin beside a "{}" `stem`.json; a binary form of an earlier input is
/// removed otherwise, so that the loader reads the text.
void WriteJsonOrBinary(const std::string& stem, const void* data, size_t size, bool binary);

/// Drops every engine log line: thousands of refused inputs would each log one.
void SilenceLog();

} // namespace ozfuzz
