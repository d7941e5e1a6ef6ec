// respatch: turns the one known version of the resource archive "ui.res"
// into its patched version, keeping the original as "ui.bak".
//
// The archive is recognised by its size alone. The patched archive is
// spliced from two slices of the backup and four slices of "dashmod.bin",
// each moved in one read and one write through a buffer that holds the whole
// archive. All names are fixed and relative to the working directory;
// arguments are ignored.
//
// The unpatched archive is never lost: the backup is complete and on the
// disk before "ui.res" is truncated, and a failure after that copies the
// backup back.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "file_handle.h"
#include "platform.h"

namespace {

// The exit statuses, as callers and scripts know them.
constexpr int PATCHED = 0;
constexpr int SIZE_MISMATCH = -1; // "ui.res" missing or not the known size; nothing touched
constexpr int FAILED = 1;         // "ui.res" holds the unpatched archive, untouched or restored
constexpr int NOT_RESTORED = 2;   // "ui.res" could not be restored; only "ui.bak" holds the archive

constexpr const char* ARCHIVE = "ui.res";
constexpr const char* BACKUP = "ui.bak";
constexpr const char* PATCH = "dashmod.bin";

constexpr std::int64_t ARCHIVE_SIZE = 7'109'034;
constexpr std::int64_t PATCHED_SIZE = 7'176'994;
// "dashmod.bin" is read from offset 0 up to here without a gap.
constexpr std::int64_t PATCH_USED = 117'708;

struct copy_step {
    const char* source;
    std::int32_t offset;
    std::uint32_t length;
    const char* destination;
    const char* mode; // "wb" starts the file anew, "ab" appends
};

// Step 1 is the backup; steps 2 to 7 build the new archive front to back.
constexpr std::array<copy_step, 7> STEPS = {{
    {ARCHIVE, 0, 7'109'034, BACKUP, "wb"},
    {PATCH, 0, 3'512, ARCHIVE, "wb"},
    {BACKUP, 3'476, 6'927'994, ARCHIVE, "ab"},
    {PATCH, 3'512, 59'440, ARCHIVE, "ab"},
    {BACKUP, 6'933'982, 131'292, ARCHIVE, "ab"},
    {PATCH, 62'952, 10'996, ARCHIVE, "ab"},
    {PATCH, 73'948, 43'760, ARCHIVE, "ab"},
}};

consteval bool steps_are_consistent()
{
    using name = std::string_view;
    if (STEPS[0].length != ARCHIVE_SIZE || name(STEPS[0].destination) != BACKUP)
        return false;
    std::int64_t written = 0;
    std::int64_t patch_read = 0;
    for (std::size_t i = 1; i < STEPS.size(); ++i) {
        const copy_step& step = STEPS[i];
        if (name(step.destination) != ARCHIVE || name(step.mode) != (i == 1 ? "wb" : "ab"))
            return false;
        if (name(step.source) == PATCH) {
            if (step.offset != patch_read) // the patch is read without gaps
                return false;
            patch_read += step.length;
        } else if (step.offset + std::int64_t{step.length} > ARCHIVE_SIZE)
            return false;
        written += step.length;
    }
    return written == PATCHED_SIZE && patch_read == PATCH_USED;
}
static_assert(steps_are_consistent(), "the splice must yield the patched size and read the patch front to back");

// Why a copy failed: "cannot <action> "<file>" (<reason>)".
struct failure {
    const char* action = "";
    const char* file = "";
    int error = 0;          // errno, or 0 when the file was too short
    long long ends_at = 0;  // where a file too short ended
};

bool fail(failure& why, const char* action, const char* file, int error)
{
    why = {action, file, error, 0};
    return false;
}

// Copies one slice through `buffer`: source opened, read and closed before
// the destination is opened, so no file is open from one step to the next.
// With `durable`, the destination is on the disk, name and all, before this
// returns true.
bool copy_slice(const copy_step& step, unsigned char* buffer, bool durable, failure& why)
{
    {
        errno = 0;
        file_handle in(std::fopen(step.source, "rb"));
        if (!in)
            return fail(why, "open", step.source, failure_errno());
        if (std::fseek(in.get(), step.offset, SEEK_SET) != 0)
            return fail(why, "seek in", step.source, failure_errno());
        errno = 0;
        std::size_t got = std::fread(buffer, 1, step.length, in.get());
        if (got != step.length) {
            if (std::ferror(in.get()))
                return fail(why, "read", step.source, failure_errno());
            why = {"read", step.source, 0, static_cast<long long>(step.offset) + static_cast<long long>(got)};
            return false;
        }
    }
    errno = 0;
    std::FILE* out = std::fopen(step.destination, step.mode);
    if (out == nullptr)
        return fail(why, "open", step.destination, failure_errno());
    errno = 0;
    bool written = std::fwrite(buffer, 1, step.length, out) == step.length;
    if (!close_written(out, written, durable))
        return fail(why, "write", step.destination, errno);
    errno = 0;
    if (durable && !sync_directory("."))
        return fail(why, "write", step.destination, failure_errno());
    return true;
}

void report(const failure& why, const char* outcome)
{
    if (why.error != 0)
        std::printf("cannot %s \"%s\" (%s)%s, aborted!\n", why.action, why.file, std::strerror(why.error), outcome);
    else
        std::printf("cannot %s \"%s\" (it ends at byte %lld)%s, aborted!\n", why.action, why.file, why.ends_at,
                    outcome);
}

// Refuses a "ui.bak" that is "ui.res" under another name (a link): writing
// the backup would then be writing over the archive it backs up.
bool backup_is_archive()
{
    file_handle archive(std::fopen(ARCHIVE, "rb"));
    return archive && same_file(archive.get(), BACKUP);
}

} // namespace

int main()
{
    prepare_process();
    if (file_length(ARCHIVE) != ARCHIVE_SIZE) {
        std::printf("filesize mismatch, aborted!\n");
        return SIZE_MISMATCH;
    }
    // Everything that can be checked is checked before the first write.
    errno = 0;
    std::int64_t patch_size = file_length(PATCH);
    if (patch_size < 0) {
        report({"open", PATCH, failure_errno(), 0}, "");
        return FAILED;
    }
    if (patch_size < PATCH_USED) {
        std::printf("\"%s\" is too short (%lld bytes, needs %lld), aborted!\n", PATCH,
                    static_cast<long long>(patch_size), static_cast<long long>(PATCH_USED));
        return FAILED;
    }
    if (backup_is_archive()) {
        std::printf("\"%s\" is \"%s\" itself, aborted!\n", BACKUP, ARCHIVE);
        return FAILED;
    }
    // Sized from the measured archive, the largest slice; not zeroed, since
    // every byte used is first read into it.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[ARCHIVE_SIZE]);
    if (!buffer) {
        std::printf("out of memory (%lld bytes needed), aborted!\n", static_cast<long long>(ARCHIVE_SIZE));
        return FAILED;
    }

    failure why;
    if (!copy_slice(STEPS[0], buffer.get(), true, why)) {
        report(why, "");
        return FAILED;
    }
    for (std::size_t i = 1; i < STEPS.size(); ++i) {
        if (copy_slice(STEPS[i], buffer.get(), false, why))
            continue;
        // "ui.res" is cut short now; the backup on the disk is whole.
        constexpr copy_step restore = {BACKUP, 0, ARCHIVE_SIZE, ARCHIVE, "wb"};
        failure restore_why;
        if (copy_slice(restore, buffer.get(), false, restore_why)) {
            report(why, ", ui.res restored from ui.bak");
            return FAILED;
        }
        report(why, ", ui.res could not be restored (ui.bak holds the unpatched archive)");
        return NOT_RESTORED;
    }
    return PATCHED;
}
