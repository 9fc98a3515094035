// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/claims.h"
#include "catalogue/linux_locations.h"
#include "devtools/go_tool.h"
#include "engine/executable_path.h"
#include "engine/finders.h"
#include "model/home.h"

namespace vastrel {

namespace {

void appendNew(std::vector<fs::path>& list, const std::vector<fs::path>& more) {
    for (const fs::path& p : more)
        if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Whether a record's own place below the home means the same on `words`' system: on Linux, ~/Library
// and ~/.Trash are folders of a user's own, which no category may empty.
bool ownPlaceHere(std::string_view relative, Platform words) {
    return words == Platform::macOS || !(relative.starts_with("Library/") || relative == ".Trash");
}

std::vector<std::string_view> ownPlacesHere(const std::vector<std::string_view>& relative, Platform words) {
    std::vector<std::string_view> here;
    for (std::string_view p : relative)
        if (ownPlaceHere(p, words)) here.push_back(p);
    return here;
}

// Whether one of `folders` is there (a link too, so that it is reported rather than hidden).
bool anyThere(const std::vector<fs::path>& folders) {
    std::error_code error;
    for (const fs::path& f : folders)
        if (fs::symlink_status(f, error).type() != fs::file_type::not_found) return true;
    return false;
}

// Whether one of `tools` is a command on `searchPath`.
bool anyOnPath(const std::vector<std::string>& tools, const std::string& searchPath) {
    return std::any_of(tools.begin(), tools.end(),
                       [&](const std::string& t) { return !Scanner::findExecutable(t, searchPath).empty(); });
}

// Whether a folder is one every home has, which says nothing of what a category holds.
bool sharedBase(const fs::path& folder, const RecordContext& c) {
    for (const fs::path& base : {fs::path(), c.bases.cache, c.bases.config, c.bases.data})
        if (folder == (base.empty() ? c.home : c.home / base)) return true;
    return false;
}

// The tool that owns the folders empties them first where it is installed.
void withOwnTool(const CategoryRecord& r, const RecordContext& c, ContentsKind& kind, std::function<bool()>& present) {
    if (r.ownTool != OwnTool::go) return;
    // Go makes the modules it unpacks read-only; it empties its caches itself where it is installed.
    kind.unlockFolders = true;
    const std::string& go = c.tools.go;
    const fs::path modules = c.home / c.bases.goModules, build = c.home / c.bases.goBuildFolder();
    const auto ours = [&kind](const fs::path& p) {
        return std::find(kind.paths.begin(), kind.paths.end(), p) != kind.paths.end();
    };
    // Go would empty both wherever they are: only when both are this category's own.
    if (!go.empty() && ours(modules) && ours(build))
        kind.ownClean = [go, modules, build] { return Scanner::goClean(go, modules, build); };
    if (!go.empty()) present = [] { return true; };
}

Built folderKind(const CategoryRecord& r, const RecordContext& c) {
    const fs::path& home = c.home;
    const Claims& claims = *c.claims;
    std::vector<fs::path> paths = underHome(home, ownPlacesHere(r.places, c.words));
    appendNew(paths, claims.folders(r.id));
    std::vector<fs::path> excluding = underHome(home, r.excluding);
    for (const fs::path& p : paths) appendNew(excluding, claims.othersInside(r.id, p));
    const std::vector<fs::path> files = claims.files(r.id);
    // Its folders, the Linux ones included, are reached from the home without passing a link.
    if (files.empty()) {
        ContentsKind kind{std::move(paths), std::move(excluding), home};
        // Shown only where one of its folders exists.
        std::function<bool()> present = [folders = kind.paths] { return anyThere(folders); };
        withOwnTool(r, c, kind, present);
        return {std::move(kind), std::move(present)};
    }
    // A record with loose files too finds its entries afresh from the home, like a finder, and
    // still counts the files inside them.
    std::vector<fs::path> folders, loose = files;
    for (const fs::path& p : paths) folders.push_back(p.lexically_relative(home));
    std::vector<fs::path> there = paths;
    for (const fs::path& f : files) there.push_back(home / f);
    return {EntriesKind{paths,
                        [home, folders, loose, excluding] {
                            return Scanner::folderEntriesAndFiles(home, folders, loose, excluding);
                        },
                        {home},
                        true},
            [there] { return anyThere(there); }};
}

Built finderKind(const CategoryRecord& r, const RecordContext& c) {
    const fs::path& home = c.home;
    Scanner::MoreLocations more = c.claims->more(r.id);
    // Its own places count only where they mean the same (the browsers' and applications' all lie in ~/Library).
    more.ownPlaces = ownPlacesHere(r.places, c.words).size() == r.places.size();
    // Where it looks, so that one of them behind a link is reported rather than silently empty.
    std::vector<fs::path> locations = underHome(home, r.places);
    for (const fs::path& p : r.ownPlaces()) appendNew(locations, {home / p});
    for (const fs::path& p : more.folders) appendNew(locations, {home / p});
    for (const Scanner::ProfileCaches& p : more.profiles) appendNew(locations, {home / p.root});
    // Shown where one of its own folders is, or, where it looks through a folder every home has (the
    // applications in the config folder), where it finds something there.
    std::vector<fs::path> own;
    for (const fs::path& p : locations)
        if (ownPlaceHere(p.lexically_relative(home).string(), c.words) && !sharedBase(p, c)) own.push_back(p);
    auto find = [home, find = r.find, more] { return find(home, more); };
    std::function<bool()> present = [own, find] { return anyThere(own) || !find().empty(); };
    return {EntriesKind{underHome(home, r.places), std::move(find), {home}, false, std::move(locations)},
            std::move(present)};
}

// The category of record `r` in `c.words`' terms.
CleanCategory category(const CategoryRecord& r, const RecordContext& c) {
    Built built = r.build ? r.build(r, c) : r.find ? finderKind(r, c) : folderKind(r, c);
    CategoryGroup group = r.group;
    std::string_view detail = r.detail;
    if (c.words == Platform::gnuLinux) {
        if (!r.linuxDetail.empty()) detail = r.linuxDetail;
        // Xcode is no group here: what of it exists (SwiftPM) is one developer tool among the others.
        if (group == CategoryGroup::xcode) group = CategoryGroup::devTools;
    }
    std::string_view name = c.words == Platform::gnuLinux && !r.linuxName.empty() ? r.linuxName : r.name;
    CleanCategory made = makeCategory(r.id, group, name, r.symbol, r.flags, detail, std::move(built.kind));
    made.present = std::move(built.present);
    // A record's tools show it too: installed, it has a place here even before its folders exist.
    if (!r.tools.empty())
        made.present = [folders = std::move(made.present),
                        tools = std::vector<std::string>(r.tools.begin(), r.tools.end()),
                        path = c.tools.searchPath] { return !folders || folders() || anyOnPath(tools, path); };
    made.ageRule = r.ageRule;
    made.panel = r.panel;
    made.needsSimulator = r.needsSimulator;
    made.locks.tool = r.locks.tool;
    for (const fs::path file : r.locks.files)
        made.locks.files.push_back(file.is_absolute() ? c.tools.deep.systemRoot / file.relative_path() : c.home / file);
    for (const std::string_view place : r.locks.whileRunning) made.locks.whileRunning.push_back(c.home / place);
    made.locks.projects = r.locks.projects;
    made.locks.wholeFolder = r.locks.wholeFolder;
    return made;
}

// What every home record owns below `home`: the folders it empties and what it claims, then the
// application's own cache folder.
std::vector<Claim> ownClaims(const fs::path& home, const platform::BaseFolders& bases) {
    std::vector<Claim> own;
    for (const CategoryRecord& r : categoryRecords())
        if (!r.build && !r.find)
            for (const fs::path& p : underHome(home, r.places)) own.emplace_back(r.id, p);
    for (const CategoryRecord& r : categoryRecords())
        for (const fs::path& p : underHome(home, r.claims)) own.emplace_back(r.id, p);
    // The application's own cache folder, where Qt keeps the window's compiled shaders and QML: claimed
    // by no category, so no category that holds it offers it, and the total does not grow with every start.
    own.emplace_back("", home / resolve({Base::cache, std::string(kOwnCacheFolder)}, bases));
    return own;
}

// This process's PATH, as the shell has it.
std::string searchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
}

// The categories of the records `wanted` picks that look anywhere on `c.words`' system or on both.
template <typename Wanted>
std::vector<CleanCategory> categories(const RecordContext& c, Wanted wanted) {
    std::vector<CleanCategory> list;
    for (const CategoryRecord& r : categoryRecords())
        if (wanted(r) && (r.systems != Systems::gnuLinux || c.words == Platform::gnuLinux))
            list.push_back(category(r, c));
    return list;
}

std::vector<CleanCategory> ofScope(Scope scope, const RecordContext& c) {
    return categories(c, [scope](const CategoryRecord& r) { return r.scope == scope; });
}

}  // namespace

std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home, const std::string& simctl) {
    return homeCatalogue(home, simctl, platform::baseFolders(home));
}

std::vector<CleanCategory> homeCatalogue(const std::filesystem::path& home, const std::string& simctl,
                                         const platform::BaseFolders& bases, Platform words, const std::string& go) {
    const CatalogueTools tools{.simctl = simctl, .deep = {}, .admin = {}, .go = go};
    const Claims claims(home, bases, ownClaims(home, bases));
    return ofScope(Scope::home, RecordContext{home, bases, tools, words, &claims});
}

const std::vector<CleanCategory>& homeCatalogue() {
    static const std::vector<CleanCategory> list = homeCatalogue(realHomeURL());
    return list;
}

CatalogueTools realTools() {
    return {Scanner::simctlPath(),
            deepCleanFolders(),
            runAdmin,
            Scanner::findExecutable("go"),
            Scanner::realFlatpakTool(),
            realLinuxSystemPlaces(),
            Scanner::findContainerTools(realHomeURL()),
            searchPath()};
}

std::vector<CleanCategory> allCategories(const std::filesystem::path& home, const CatalogueTools& tools,
                                         Platform words) {
    const platform::BaseFolders bases = platform::baseFolders(home);
    const Claims claims(home, bases, ownClaims(home, bases));
    return categories(RecordContext{home, bases, tools, words, &claims}, [](const CategoryRecord&) { return true; });
}

const std::vector<CleanCategory>& allCategories() {
    static const std::vector<CleanCategory> list = allCategories(realHomeURL());
    return list;
}

bool existsHere(const CleanCategory& category) {
    if (category.present && !category.present()) return false;
    // Only the catalogue's own records can belong to another system; anything else was made for here.
    const CategoryRecord* record = recordOf(category.id);
    return record == nullptr || looksOn(*record, kThisPlatform);
}

std::vector<CleanCategory> onlyThoseHere(std::vector<CleanCategory> categories) {
    std::erase_if(categories, [](const CleanCategory& c) { return !existsHere(c); });
    return categories;
}

std::vector<CleanCategory> deepCategories(const DeepCleanFolders& folders, const AdminRunner& admin) {
    const CatalogueTools tools{.simctl = {}, .deep = folders, .admin = admin};
    return ofScope(Scope::deep, RecordContext{{}, {}, tools, Platform::macOS});
}

const std::vector<CleanCategory>& deepCategories() {
    static const std::vector<CleanCategory> list = deepCategories(deepCleanFolders(), runAdmin);
    return list;
}

std::vector<CleanCategory> linuxDeepCategories(const LinuxSystemPlaces& places, const AdminRunner& admin) {
    const CatalogueTools tools{.simctl = {}, .deep = {}, .admin = admin, .linuxSystem = places};
    return ofScope(Scope::linuxSystem, RecordContext{{}, {}, tools, Platform::gnuLinux});
}

std::vector<CleanCategory> containerCategories(const Scanner::ContainerTools& containers) {
    const CatalogueTools tools{.simctl = {}, .deep = {}, .admin = {}, .containers = containers};
    return ofScope(Scope::containers, RecordContext{{}, {}, tools, Platform::gnuLinux});
}

CleanCategory flatpakUserCategory(const Scanner::FlatpakTool& tool, const std::filesystem::path& home) {
    const CatalogueTools tools{.simctl = {}, .deep = {}, .admin = {}, .flatpak = tool};
    return ofScope(Scope::flatpak, RecordContext{home, platform::baseFolders(home), tools, Platform::gnuLinux}).front();
}

}  // namespace vastrel
