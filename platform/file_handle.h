// An owned stdio stream that closes itself. Where a failed close matters
// (a file that was written), close it by hand with fclose(release()) and
// check the result; this closer is for streams whose close cannot lose data.
#pragma once

#include <cstdio>
#include <memory>

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;
