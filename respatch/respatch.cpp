// respatch: turns the one known version of the resource archive "ui.res"
// into its patched version, keeping the original as "ui.bak".
//
// The archive is recognised by its size alone. The patched archive is
// spliced from two slices of the backup and four slices of "dashmod.bin",
// each copied to its own offset inside the kernel where the system can, and
// otherwise in one read and one write through a buffer that holds the whole
// archive. All names are fixed and relative to the working directory;
// arguments are ignored.
//
// The unpatched archive is never lost, and "ui.res" never has the unpatched
// size unless it holds the unpatched archive, so that no later run can take
// a half-built archive for the original and back it up over the real one:
// - the three files are opened, and checked to be regular files and three
//   different files, before anything is written;
// - the backup is complete and on the disk, folder entry and all, before
//   "ui.res" changes;
// - "ui.res" first grows to the patched size, on the disk, and only then
//   are its bytes overwritten, each slice at its offset; they are flushed
//   before the run ends with status 0, so that a power loss after a
//   reported success cannot leave an archive of the patched size with
//   bytes that were never written;
// - a failure after that writes the backup back over it, flushes it, and
//   only then cuts it to the unpatched size. A failure before it leaves
//   "ui.res" alone.
#include <algorithm>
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
constexpr int SIZE_MISMATCH = -1; // "ui.res" missing, not a regular file or not the known size; nothing touched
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
    std::int64_t lands_at; // the offset in the destination
};

// Step 1 is the backup; steps 2 to 7 fill the new archive front to back.
constexpr std::array<copy_step, 7> STEPS = {{
    {ARCHIVE, 0, 7'109'034, BACKUP, 0},
    {PATCH, 0, 3'512, ARCHIVE, 0},
    {BACKUP, 3'476, 6'927'994, ARCHIVE, 3'512},
    {PATCH, 3'512, 59'440, ARCHIVE, 6'931'506},
    {BACKUP, 6'933'982, 131'292, ARCHIVE, 6'990'946},
    {PATCH, 62'952, 10'996, ARCHIVE, 7'122'238},
    {PATCH, 73'948, 43'760, ARCHIVE, 7'133'234},
}};

consteval bool steps_are_consistent()
{
    using name = std::string_view;
    const copy_step& backup = STEPS[0];
    if (name(backup.source) != ARCHIVE || backup.offset != 0 || backup.length != ARCHIVE_SIZE ||
        name(backup.destination) != BACKUP || backup.lands_at != 0)
        return false;
    std::int64_t written = 0;
    std::int64_t patch_read = 0;
    for (std::size_t i = 1; i < STEPS.size(); ++i) {
        const copy_step& step = STEPS[i];
        // Each slice lands right after the one before.
        if (name(step.destination) != ARCHIVE || step.lands_at != written)
            return false;
        if (name(step.source) == PATCH) {
            if (step.offset != patch_read) // the patch is read without gaps
                return false;
            patch_read += step.length;
        } else if (name(step.source) != BACKUP || step.offset + std::int64_t{step.length} > ARCHIVE_SIZE) {
            // "ui.res" is overwritten in place: its old bytes come from the backup.
            return false;
        }
        written += step.length;
    }
    return written == PATCHED_SIZE && patch_read == PATCH_USED;
}
static_assert(steps_are_consistent(), "the splice must tile the patched archive and read the patch front to back");

// The restore puts the whole backup back where it came from.
constexpr copy_step RESTORE = {BACKUP, 0, ARCHIVE_SIZE, ARCHIVE, 0};

// The three files, open from the checks to the end of the run.
struct run_files {
    file_descriptor archive; // read for the backup, then rewritten
    file_descriptor backup;  // written, then read
    file_descriptor patch;   // read

    int of(std::string_view name) const
    {
        return (name == ARCHIVE ? archive : name == BACKUP ? backup : patch).get();
    }
};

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

void report(const failure& why, const char* outcome)
{
    if (why.error != 0)
        std::printf("cannot %s \"%s\" (%s)%s, aborted!\n", why.action, why.file, std::strerror(why.error), outcome);
    else
        std::printf("cannot %s \"%s\" (it ends at byte %lld)%s, aborted!\n", why.action, why.file, why.ends_at,
                    outcome);
}

// The kernel copies a slice a piece at a time, and each piece is sent on
// its way to the disk as soon as it is copied: the disk writes while the
// next piece is copied, and the flush that every copy ends with has less
// left to wait for. A megabyte keeps the calls few (seven for the archive).
constexpr std::int64_t COPY_PIECE = std::int64_t{1} << 20;

// Copies one slice to its place: inside the kernel first, so that the bytes
// never pass through this process. Where the kernel cannot (another file
// system, an older kernel, Windows) or fails, the rest goes through
// `buffer` in one read and one write, which also tell which file failed.
bool copy_slice(const copy_step& step, const run_files& files, unsigned char* buffer, failure& why)
{
    const int from = files.of(step.source);
    const int to = files.of(step.destination);
    std::int64_t done = 0;
    while (done < step.length) {
        const std::int64_t piece = std::min(step.length - done, COPY_PIECE);
        std::int64_t copied = copy_in_kernel(from, step.offset + done, to, step.lands_at + done, piece);
        if (copied <= 0)
            break;
        start_writeback(to, step.lands_at + done, copied);
        done += copied;
    }
    if (done == step.length)
        return true;
    const auto rest = static_cast<std::size_t>(step.length - done);
    errno = 0;
    std::int64_t got = read_at(from, buffer, rest, step.offset + done);
    if (got < 0)
        return fail(why, "read", step.source, failure_errno());
    if (static_cast<std::size_t>(got) != rest) {
        why = {"read", step.source, 0, static_cast<long long>(step.offset + done + got)};
        return false;
    }
    errno = 0;
    if (!write_at(to, buffer, rest, step.lands_at + done))
        return fail(why, "write", step.destination, failure_errno());
    return true;
}

// Opens `name` and reads its type, length and identity, or says why not. A
// file this call created is new, so it needs no look: regular, empty, and
// none of the others.
bool open_and_identify(const char* name, file_access access, file_descriptor& fd, file_status& status)
{
    bool created = false;
    errno = 0;
    fd.reset(open_file(name, access, created));
    if (!fd) {
        report({"open", name, failure_errno(), 0}, "");
        return false;
    }
    status = {};
    status.regular = true;
    errno = 0;
    if (!created && !get_file_status(fd.get(), status)) {
        report({"identify", name, failure_errno(), 0}, "");
        return false;
    }
    return true;
}

bool refuse_same(const char* name, const char* other)
{
    std::printf("\"%s\" is \"%s\" itself, aborted!\n", name, other);
    return false;
}

bool refuse_irregular(const char* name)
{
    std::printf("\"%s\" is not a regular file, aborted!\n", name);
    return false;
}

// Opens the three files for the run and checks everything that can be
// checked before the first write: each is a regular file (a FIFO or a
// device would stall the run or read as garbage), "dashmod.bin" is long
// enough, and no two of the names are one file (a link), since the run would
// then write over a file it still needs. A file whose identity cannot be
// read is refused too. False after the one message, with the status.
bool open_files(run_files& files, int& status)
{
    status = FAILED;
    file_status patch;
    file_status archive;
    file_status backup;
    if (!open_and_identify(PATCH, file_access::read, files.patch, patch))
        return false;
    if (!patch.regular)
        return refuse_irregular(PATCH);
    if (patch.size < PATCH_USED) {
        std::printf("\"%s\" is too short (%lld bytes, needs %lld), aborted!\n", PATCH,
                    static_cast<long long>(patch.size), static_cast<long long>(PATCH_USED));
        return false;
    }
    if (!open_and_identify(ARCHIVE, file_access::read_write, files.archive, archive))
        return false;
    // The file written must be the file measured.
    if (!archive.regular || archive.size != ARCHIVE_SIZE) {
        std::printf("filesize mismatch, aborted!\n");
        status = SIZE_MISMATCH;
        return false;
    }
    if (same_file(patch, archive))
        return refuse_same(PATCH, ARCHIVE);
    if (!open_and_identify(BACKUP, file_access::read_write_create, files.backup, backup))
        return false;
    if (!backup.regular)
        return refuse_irregular(BACKUP);
    if (same_file(backup, archive))
        return refuse_same(BACKUP, ARCHIVE);
    if (same_file(backup, patch))
        return refuse_same(BACKUP, PATCH);
    return true;
}

// Step 1: the backup, whole and on the disk with its folder entry before
// "ui.res" changes.
bool make_backup(const run_files& files, unsigned char* buffer, failure& why)
{
    const int backup = files.backup.get();
    errno = 0;
    // An older, longer "ui.bak" must not keep its tail.
    if (!set_file_length(backup, 0))
        return fail(why, "write", BACKUP, failure_errno());
    if (!copy_slice(STEPS[0], files, buffer, why))
        return false;
    errno = 0;
    if (!sync_file(backup) || !sync_parent_folder(BACKUP))
        return fail(why, "write", BACKUP, failure_errno());
    return true;
}

// How much of "ui.res" a failure must undo.
enum class archive_change { length, bytes };

// Steps 2 to 7. "ui.res" takes the patched length first, on the disk: its
// first bytes are still the original's, and from here until a restore
// completes it has a size that every later run refuses.
bool rebuild(const run_files& files, unsigned char* buffer, archive_change& change, failure& why)
{
    const int archive = files.archive.get();
    change = archive_change::length;
    errno = 0;
    if (!set_file_length(archive, PATCHED_SIZE) || !sync_file(archive))
        return fail(why, "write", ARCHIVE, failure_errno());
    change = archive_change::bytes;
    for (std::size_t i = 1; i < STEPS.size(); ++i)
        if (!copy_slice(STEPS[i], files, buffer, why))
            return false;
    // Status 0 promises the patched archive on the disk: its bytes are
    // flushed before the run may say so, and a failed flush is a failed
    // write, undone like any other.
    errno = 0;
    if (!sync_file(archive) || !check_written(archive))
        return fail(why, "write", ARCHIVE, failure_errno());
    return true;
}

// Undoes what the rebuild changed: the backup's bytes back over "ui.res"
// and on the disk first, the unpatched length only then.
bool restore(const run_files& files, unsigned char* buffer, archive_change change)
{
    const int archive = files.archive.get();
    failure ignored;
    if (change == archive_change::bytes && !(copy_slice(RESTORE, files, buffer, ignored) && sync_file(archive)))
        return false;
    return set_file_length(archive, ARCHIVE_SIZE) && sync_file(archive);
}

} // namespace

int main()
{
    prepare_process();
    if (file_length(ARCHIVE) != ARCHIVE_SIZE) {
        std::printf("filesize mismatch, aborted!\n");
        return SIZE_MISMATCH;
    }
    // For the buffered copy, sized from the measured archive, the largest
    // slice; taken before anything is opened for writing. Not zeroed, and
    // untouched where the kernel copies, so its pages never become resident.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[ARCHIVE_SIZE]);
    if (!buffer) {
        std::printf("out of memory (%lld bytes needed), aborted!\n", static_cast<long long>(ARCHIVE_SIZE));
        return FAILED;
    }
    run_files files;
    int status = FAILED;
    if (!open_files(files, status))
        return status;

    failure why;
    if (!make_backup(files, buffer.get(), why)) {
        report(why, "");
        return FAILED;
    }
    archive_change change = archive_change::length;
    if (rebuild(files, buffer.get(), change, why))
        return PATCHED;
    if (restore(files, buffer.get(), change)) {
        report(why, ", ui.res restored from ui.bak");
        return FAILED;
    }
    report(why, ", ui.res could not be restored (ui.bak holds the unpatched archive)");
    return NOT_RESTORED;
}
