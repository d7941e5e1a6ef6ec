// What respatch makes of an archive and a patch file, for the tests that
// hold it to that: the sizes it knows, the message of a wrong size, and the
// patched archive built slice by slice from what the patch does.
#pragma once

#include <cstddef>
#include <string>

namespace testkit {

constexpr std::size_t ARCHIVE_SIZE = 7'109'034;
constexpr std::size_t PATCHED_SIZE = 7'176'994;
constexpr std::size_t PATCH_USED = 117'708; // the bytes of the patch file that it reads
inline const std::string MISMATCH = "filesize mismatch, aborted!\n";

// Each replaced stretch of `archive` by its patch bytes, each kept stretch
// carried over.
inline std::string expected_patched(const std::string& archive, const std::string& patch)
{
    return patch.substr(0, 3'512) + archive.substr(3'476, 6'927'994) + patch.substr(3'512, 59'440) +
           archive.substr(6'933'982, 131'292) + patch.substr(62'952, 10'996) + patch.substr(73'948, 43'760);
}

} // namespace testkit
