/*
 * Draws one frame of a world into a memory surface and saves it as PNG, and reads the headless
 * options that ask for such pictures. Drawing goes through the same Painter as the window, on a
 * software renderer over the surface. The pixels are then encoded into a string, and that string
 * is what gets written to disk. The options are taken out of the argument list, which leaves the
 * rest for the caller to read.
 */
#include "app/frontend/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "app/frontend/painter.h"
#include "app/frontend/window.h"
#include "engine/scene/files.h"

namespace frontend {

namespace {

// Past this a picture would take gigabytes; nobody means that.
constexpr int kMaxSide = 8192;

// A write-only SDL stream into a string.
size_t append(SDL_RWops* rw, const void* data, size_t size, size_t n) {
    // encode_png leaves the address of its string in data1; the return value counts items, not
    // bytes, so n says that all of it was taken.
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * n);
    return n;
}

bool encode_png(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // A PNG is written front to back, so size, seek and read only need to answer that they are not
    // available.
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = append;
    rw->close = [](SDL_RWops*) -> int { return 0; };
    // The 0 leaves rw open after saving; it is freed by SDL_FreeRW just below.
    bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
    SDL_FreeRW(rw);
    return ok;
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

bool save_screenshot(engine::World& world, const std::string& png_path, int w, int h, std::string* error) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return fail(error, "a screenshot is 1 to " + std::to_string(kMaxSide) + " pixels on each side, not " +
                               std::to_string(w) + "x" + std::to_string(h));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) return fail(error, std::string("no memory for the screenshot: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return fail(error, std::string("no software renderer: ") + SDL_GetError());
    }
    bool ttf = TTF_Init() == 0;
    {
        // The inner block ends the painter before the renderer it draws on is destroyed and before
        // TTF_Quit.
        Painter painter(renderer);
        painter.draw(world);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    if (ttf) TTF_Quit();
    // Encoded in memory and written by the engine's checked writer: SDL_image does not report
    // a failed write or close (a full disk) of a file it opened itself.
    std::string png;
    bool encoded = encode_png(surface, png);
    std::string why = encoded ? "" : std::string("cannot make the picture: ") + IMG_GetError();
    SDL_FreeSurface(surface);
    if (!encoded) return fail(error, why);
    // On failure write_file has put its reason in why, which fail then hands on.
    return engine::write_file(png_path, png, why) || fail(error, why);
}

bool take_screenshot_options(std::vector<std::string>& args, std::optional<ScreenshotOptions>& out, std::string& error) {
    ScreenshotOptions o;
    bool shot = false, sized = false, pictures = false;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--screenshot" && a != "--geometry" && a != "--pictures") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--screenshot") {
            o.path = v;
            shot = true;
        } else if (a == "--pictures") {
            if (v.empty()) {
                error = "--pictures takes a folder";
                return false;
            }
            o.pictures_dir = v;
            pictures = true;
        } else if (!parse_geometry(v, o.width, o.height) || o.width > kMaxSide || o.height > kMaxSide) {
            // parse_geometry lets sides up to the window's larger limit through, so 9000x100
            // parses and is refused here by kMaxSide.
            error = "--geometry takes WIDTHxHEIGHT (each 1 to " + std::to_string(kMaxSide) + " for a screenshot), not \"" +
                    v + "\"";
            return false;
        } else {
            sized = true;
        }
    }
    if (sized && !shot && !pictures) {
        error = "--geometry in a headless run sizes the screenshot, and there is no --screenshot";
        return false;
    }
    // Reached only when every option was good: after a failure args and out are as the caller
    // passed them.
    args = std::move(rest);
    out = shot || pictures ? std::optional<ScreenshotOptions>(o) : std::nullopt;
    return true;
}

}  // namespace frontend
