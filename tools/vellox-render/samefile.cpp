/*
 * Decides whether two command-line names refer to the same file. It compares filesystem identity
 * when both names exist, and otherwise compares normalised absolute paths with links followed.
 */
#include "samefile.h"

#include <filesystem>

#include "errors.h"
#include "pendingfile.h"

namespace vellox::render
{

namespace
{

std::filesystem::path resolved(const std::string& name)
{
    std::error_code ec;
    std::string followed = name;
    try
    {
        followed = followLinks(name);
    }
    catch (const RenderError&)
    {
        // A loop of links: compared by its name.
    }
    std::filesystem::path p = std::filesystem::absolute(followed, ec);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
    // If canonicalisation fails, the plain absolute path is used, so names that cannot be resolved
    // still compare.
    return (ec ? p : canonical).lexically_normal();
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    if (a == "-" || b == "-")
        return a == b;
    std::error_code ec;
    bool both = std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec);
    if (both)
    {
        bool same = std::filesystem::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    return resolved(a) == resolved(b);
}

} // namespace vellox::render
