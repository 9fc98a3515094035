// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/protected_names.h"

namespace vastrel::Scanner {

const std::unordered_set<std::string_view>& protectedNames() {
    static const std::unordered_set<std::string_view> names{
        "com.apple.Music",
        "com.apple.iTunes",
        "com.apple.AMPLibraryAgent",
        "com.apple.AMPArtworkAgent",
        "com.apple.AMPDevicesAgent",
        "com.apple.amp.mediasharingd",
        "com.apple.Photos",
        "com.apple.photolibraryd",
        "com.apple.photoanalysisd",
        "com.apple.mediaanalysisd",
        "com.apple.PhotoBooth",
        "Music",
        "Photos Library.photoslibrary",
    };
    return names;
}

}  // namespace vastrel::Scanner
