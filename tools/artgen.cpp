// artgen: writes the game's own pictures as SVG files: flat vector drawings made from the
// tables below, one row per picture family member. A gun row is drawn twice: once as the
// soldier's sprite (gun_NAME, 300 x 80 pixels = 3 x 0.8 world units, muzzle to the right) and
// once as the HUD's picture (hud_NAME, 240 x 90, the same drawing fitted with a margin). The
// armour pieces (armour_piece_N, 300 x 300), the crates (100 x 100) and the campaign screens'
// buttons, panels and map tiles follow the same pattern.
//
// The front end multiplies every picture by its sprite's or image's colour, so the drawings are
// in light tones with darker lines: a scene's colour then gives the hue.
//
//   artgen OUTDIR [NAME...]   writes OUTDIR/NAME.svg for every picture (or the ones named)
//
// The output is the same bytes on every run and machine: integers only, no clock, no locale.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// ---- a small SVG writer ----

class Svg {
public:
    Svg(int w, int h) : w_(w), h_(h) {}
    Svg& rect(int x, int y, int w, int h, const char* fill, int r = 0) {
        body_ += "<rect x=\"" + n(x) + "\" y=\"" + n(y) + "\" width=\"" + n(w) + "\" height=\"" + n(h) + "\"";
        if (r > 0) body_ += " rx=\"" + n(r) + "\"";
        body_ += style(fill) + "/>\n";
        return *this;
    }
    Svg& circle(int cx, int cy, int r, const char* fill) {
        body_ += "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r) + "\"" + style(fill) + "/>\n";
        return *this;
    }
    // A closed outline through the given points (x, y, x, y, ...).
    Svg& poly(const std::vector<int>& xy, const char* fill) {
        body_ += "<polygon points=\"";
        for (size_t i = 0; i + 1 < xy.size(); i += 2) body_ += (i ? " " : "") + n(xy[i]) + "," + n(xy[i + 1]);
        body_ += "\"" + style(fill) + "/>\n";
        return *this;
    }
    Svg& path(const std::string& d, const char* fill) {
        body_ += "<path d=\"" + d + "\"" + style(fill) + "/>\n";
        return *this;
    }
    Svg& line(int x0, int y0, int x1, int y1, int width = 2) {
        body_ += "<line x1=\"" + n(x0) + "\" y1=\"" + n(y0) + "\" x2=\"" + n(x1) + "\" y2=\"" + n(y1) +
                 "\" stroke=\"" + kInk + "\" stroke-width=\"" + n(width) + "\" stroke-linecap=\"round\"/>\n";
        return *this;
    }
    // Everything drawn inside `draw` is moved by (dx, dy) after scaling by num / den.
    Svg& group(int dx, int dy, int num, int den, const std::function<void(Svg&)>& draw) {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%d.%03d", num / den, (num % den) * 1000 / den);
        body_ += "<g transform=\"translate(" + n(dx) + "," + n(dy) + ") scale(" + scale + ")\">\n";
        draw(*this);
        body_ += "</g>\n";
        return *this;
    }
    std::string text() const {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(w_) + "\" height=\"" + n(h_) + "\" viewBox=\"0 0 " +
               n(w_) + " " + n(h_) + "\">\n" + body_ + "</svg>\n";
    }

    static constexpr const char* kInk = "#3a3a3a";  // outlines: darker than any fill

private:
    static std::string n(int v) { return std::to_string(v); }
    static std::string style(const char* fill) {
        return std::string(" fill=\"") + fill + "\" stroke=\"" + kInk + "\" stroke-width=\"2\" stroke-linejoin=\"round\"";
    }
    int w_, h_;
    std::string body_;
};

// The light tones the drawings use; the scene's colour multiplies them.
constexpr const char* kMetal = "#e8e8e8";
constexpr const char* kDark = "#b4b4b4";
constexpr const char* kWood = "#f4e2c8";
constexpr const char* kGlass = "#cfe4f0";
constexpr const char* kShade = "#8c8c8c";

// ---- guns ----

enum class Stock { None, Fixed, Folding, Skeleton, Bullpup };
enum class Mag { None, Curved, Straight, Top, Drum };

struct GunRow {
    const char* name;    // gun_NAME and hud_NAME
    int receiver_start;  // where the receiver begins, in pixels of the 300-wide sprite
    int receiver_end;
    int muzzle;          // the barrel's end
    Stock stock;
    Mag mag;
    int mag_x;           // the magazine's front edge
    int grip_x;          // the pistol grip's front edge
    bool wood;           // wooden furniture (stock and handguard)
    bool scope;
    bool carry_handle;
    bool thick_barrel;   // a built-in silencer or a heavy barrel
};

constexpr GunRow kGuns[] = {
    // name  receiver  muzzle  stock  magazine  mag x  grip x  wood  scope  handle  thick
    {"ak47", 70, 170, 290, Stock::Fixed, Mag::Curved, 140, 110, true, false, false, false},
    {"ak103", 70, 170, 285, Stock::Folding, Mag::Curved, 140, 110, false, false, false, false},
    {"aks74u", 80, 165, 235, Stock::Folding, Mag::Curved, 135, 110, false, false, false, false},
    {"ots14groza", 40, 170, 250, Stock::Bullpup, Mag::Curved, 90, 150, false, false, false, true},
    {"aks74", 70, 170, 285, Stock::Folding, Mag::Curved, 140, 110, false, false, false, false},
    {"akm", 70, 170, 290, Stock::Fixed, Mag::Curved, 140, 110, true, false, false, false},
    {"aek971", 70, 175, 285, Stock::Folding, Mag::Curved, 140, 110, false, false, false, false},
    {"an94", 70, 180, 292, Stock::Folding, Mag::Curved, 150, 110, false, true, false, false},
    {"ak101", 70, 170, 285, Stock::Folding, Mag::Curved, 140, 110, false, false, false, false},
    {"asval", 75, 165, 270, Stock::Skeleton, Mag::Straight, 135, 105, false, false, false, true},
    {"ak12", 70, 175, 288, Stock::Folding, Mag::Curved, 140, 110, false, true, false, false},
    {"ots02", 90, 170, 225, Stock::Folding, Mag::Straight, 145, 115, false, false, false, false},
    {"pp91", 100, 175, 215, Stock::Folding, Mag::Straight, 120, 140, false, false, false, false},
    {"aek919", 95, 175, 225, Stock::Folding, Mag::Straight, 120, 140, false, false, false, false},
    {"pp1901", 85, 175, 240, Stock::Fixed, Mag::Straight, 130, 110, false, false, false, false},
    {"vsk96", 60, 160, 285, Stock::Bullpup, Mag::Straight, 80, 125, false, true, false, true},
    {"ots141", 40, 170, 255, Stock::Bullpup, Mag::Curved, 90, 150, false, true, false, false},
    {"rpkm", 70, 175, 298, Stock::Fixed, Mag::Drum, 135, 110, true, false, false, true},
    {"fn_fal", 70, 180, 295, Stock::Fixed, Mag::Straight, 140, 110, true, false, true, false},
    {"m16a1", 75, 170, 292, Stock::Fixed, Mag::Straight, 135, 110, false, false, true, false},
    {"m16a3", 75, 170, 292, Stock::Fixed, Mag::Straight, 135, 110, false, false, true, false},
    {"m16a4", 75, 170, 292, Stock::Fixed, Mag::Straight, 135, 110, false, true, false, false},
    {"m4a1", 85, 170, 270, Stock::Folding, Mag::Straight, 135, 115, false, true, false, false},
    {"lr300", 85, 172, 275, Stock::Skeleton, Mag::Straight, 137, 115, false, true, false, false},
    {"hk416", 85, 172, 272, Stock::Folding, Mag::Straight, 137, 115, false, true, false, false},
    {"fn_scar", 80, 180, 280, Stock::Folding, Mag::Straight, 140, 112, false, true, false, false},
    {"famasf1", 40, 175, 262, Stock::Bullpup, Mag::Straight, 85, 150, false, false, true, false},
    {"l85", 40, 175, 270, Stock::Bullpup, Mag::Straight, 85, 150, false, true, false, false},
    {"fn_f2000", 40, 185, 262, Stock::Bullpup, Mag::Straight, 80, 155, false, true, false, false},
    {"aug_a1", 40, 175, 270, Stock::Bullpup, Mag::Straight, 85, 150, false, true, false, false},
    {"g36", 75, 180, 280, Stock::Skeleton, Mag::Curved, 140, 115, false, false, true, false},
    {"xm8", 70, 190, 270, Stock::Fixed, Mag::Curved, 140, 115, false, true, false, false},
    {"mp5", 90, 180, 230, Stock::Folding, Mag::Curved, 150, 120, false, false, false, false},
    {"p90", 50, 200, 240, Stock::Bullpup, Mag::Top, 60, 140, false, true, false, false},
    {"ump9", 85, 180, 225, Stock::Folding, Mag::Straight, 140, 115, false, false, false, false},
    {"cx4", 60, 180, 250, Stock::Fixed, Mag::Straight, 115, 95, false, true, false, false},
    {"mcpx", 90, 175, 230, Stock::Folding, Mag::Straight, 135, 115, false, false, false, true},
    {"dg552", 80, 175, 270, Stock::Skeleton, Mag::Curved, 140, 112, false, false, false, false},
    {"srr", 60, 175, 298, Stock::Fixed, Mag::Straight, 140, 105, false, true, false, true},
};

// One gun in the 300 x 80 sprite frame; the bore runs along y = 30.
void draw_gun(Svg& s, const GunRow& g) {
    const int r0 = g.receiver_start, r1 = g.receiver_end;
    const char* furniture = g.wood ? kWood : kDark;
    // Barrel and handguard first, so the receiver's edge covers their joint.
    const int bore = g.thick_barrel ? 6 : 3;
    s.rect(r1, 30 - bore, g.muzzle - r1, 2 * bore, kMetal);
    if (!g.thick_barrel) s.rect(g.muzzle - 8, 30 - 5, 8, 10, kDark);  // the muzzle brake
    const int guard = std::min(r1 + (g.muzzle - r1) * 55 / 100, g.muzzle - 12);
    s.rect(r1 - 4, 22, guard - r1 + 4, 16, furniture, 4);
    for (int x = r1 + 10; x + 6 < guard; x += 14) s.line(x, 26, x, 34, 2);  // cooling slots
    s.rect(g.muzzle - 30, 16, 4, 8, kDark);  // front sight

    // Stock.
    switch (g.stock) {
        case Stock::Fixed: s.poly({6, 24, r0 + 4, 22, r0 + 4, 38, 6, 50}, furniture); break;
        case Stock::Folding:
            s.path("M " + std::to_string(r0 + 4) + " 24 L 12 26 L 12 46 L 20 46 L 20 32 L " + std::to_string(r0 + 4) +
                       " 36 Z",
                   kDark);
            break;
        case Stock::Skeleton:
            s.line(r0 + 2, 26, 10, 28, 4).line(r0 + 2, 36, 10, 46, 4).rect(6, 26, 8, 22, kDark, 2);
            break;
        case Stock::Bullpup: s.rect(6, 24, r0 - 2, 22, kDark, 6); break;
        case Stock::None: break;
    }
    // Receiver, with the ejection port and the magazine well.
    s.rect(r0, 20, r1 - r0, 20, kMetal, 3);
    s.rect((r0 + r1) / 2 - 8, 25, 18, 6, kShade);
    // Pistol grip and trigger guard.
    const int gx = g.grip_x;
    s.poly({gx, 40, gx + 14, 40, gx + 10, 66, gx - 6, 64}, furniture);
    s.path("M " + std::to_string(gx + 14) + " 40 Q " + std::to_string(gx + 24) + " 54 " + std::to_string(gx + 34) + " 40",
           "none");
    // Magazine.
    const int mx = g.mag_x;
    switch (g.mag) {
        case Mag::Curved: {
            std::string x = std::to_string(mx), x2 = std::to_string(mx + 16);
            s.path("M " + x + " 40 L " + x2 + " 40 Q " + std::to_string(mx + 20) + " 60 " + std::to_string(mx + 34) +
                       " 74 L " + std::to_string(mx + 18) + " 78 Q " + std::to_string(mx + 2) + " 62 " + x + " 40 Z",
                   kMetal);
            break;
        }
        case Mag::Straight: s.poly({mx, 40, mx + 16, 40, mx + 18, 72, mx + 2, 72}, kMetal); break;
        case Mag::Drum: s.rect(mx, 40, 14, 8, kMetal).circle(mx + 8, 60, 14, kMetal).circle(mx + 8, 60, 4, kShade); break;
        case Mag::Top: s.rect(mx, 10, r1 - mx - 20, 10, kGlass, 3); break;
        case Mag::None: break;
    }
    // Sights on top.
    if (g.scope) {
        const int sx = (r0 + r1) / 2 - 24;
        s.rect(sx + 12, 14, 6, 6, kDark).rect(sx + 34, 14, 6, 6, kDark);
        s.rect(sx, 4, 52, 11, kMetal, 5).rect(sx + 46, 5, 6, 9, kGlass, 2);
    } else if (g.carry_handle) {
        s.path("M " + std::to_string(r0 + 20) + " 20 L " + std::to_string(r0 + 26) + " 10 L " + std::to_string(r1 - 20) +
                   " 10 L " + std::to_string(r1 - 14) + " 20",
               "none");
    } else {
        s.rect(r1 - 26, 15, 8, 5, kDark);  // the rear sight
    }
}

// ---- armour ----

// A suit's four pieces: the upper and lower parts of the near arm and of the far arm.
enum class Plate { Pad, Bands, Scales, Shell };

struct ArmourRow {
    int first_piece;  // armour_piece_N to N + 3
    Plate plate;
    int bands;        // stripes or scale rows across a piece
    bool rivets;
    bool strap;
};

constexpr ArmourRow kArmour[] = {
    {0, Plate::Pad, 2, false, true},     {4, Plate::Bands, 3, true, false},  {8, Plate::Pad, 3, true, true},
    {12, Plate::Shell, 2, true, false},  {16, Plate::Scales, 4, false, true}, {20, Plate::Bands, 4, true, true},
    {24, Plate::Shell, 3, false, true},  {28, Plate::Scales, 3, true, false}, {32, Plate::Shell, 4, true, true},
    {36, Plate::Scales, 5, true, true},
};

// One piece in the 300 x 300 frame: the upper pieces (0 and 2) are rounded shoulder guards, the
// lower ones (1 and 3) longer forearm guards.
void draw_armour(Svg& s, const ArmourRow& a, int piece) {
    const bool upper = piece % 2 == 0;
    const int x0 = upper ? 40 : 70, x1 = upper ? 260 : 230, y0 = upper ? 50 : 30, y1 = upper ? 250 : 270;
    const int w = x1 - x0, h = y1 - y0;
    const int round = a.plate == Plate::Shell ? w / 2 : 40;
    if (upper) {
        // A shoulder guard: a dome over a straight lower edge.
        s.path("M " + std::to_string(x0) + " " + std::to_string(y1) + " L " + std::to_string(x0) + " " +
                   std::to_string(y0 + round) + " Q " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                   std::to_string((x0 + x1) / 2) + " " + std::to_string(y0) + " Q " + std::to_string(x1) + " " +
                   std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y0 + round) + " L " +
                   std::to_string(x1) + " " + std::to_string(y1) + " Z",
               kMetal);
    } else {
        s.rect(x0, y0, w, h, kMetal, round / 2);
    }
    const int rows = a.bands;
    switch (a.plate) {
        case Plate::Bands:
        case Plate::Shell:
            for (int i = 1; i <= rows; ++i) s.line(x0 + 12, y0 + h * i / (rows + 1), x1 - 12, y0 + h * i / (rows + 1), 4);
            break;
        case Plate::Scales:
            for (int i = 0; i < rows; ++i) {
                const int y = y0 + 30 + (h - 40) * i / rows;
                for (int x = x0 + 30; x < x1 - 10; x += 40) s.path("M " + std::to_string(x - 20) + " " + std::to_string(y) +
                                                                      " Q " + std::to_string(x) + " " + std::to_string(y + 30) +
                                                                      " " + std::to_string(x + 20) + " " + std::to_string(y),
                                                                  "none");
            }
            break;
        case Plate::Pad:
            for (int i = 1; i <= rows; ++i) s.rect(x0 + 20, y0 + h * i / (rows + 1) - 14, w - 40, 28, kDark, 14);
            break;
    }
    if (a.rivets)
        for (int y : {y0 + 30, y1 - 24}) s.circle(x0 + 20, y, 7, kDark).circle(x1 - 20, y, 7, kDark);
    if (a.strap) s.rect(x0 - 14, (y0 + y1) / 2 - 12, w + 28, 24, kShade, 4);
    // The far arm's pieces sit in shadow along their back edge.
    if (piece >= 2) s.rect(x1 - 34, y0 + round / 2, 20, h - round / 2 - 16, kDark, 8);
}

// ---- crates ----

void draw_crate(Svg& s, bool open) {
    if (open) {
        s.poly({10, 30, 90, 30, 96, 14, 4, 14}, kWood);  // the lid, thrown back
        s.rect(10, 38, 80, 14, kShade);                  // the empty inside
    }
    s.rect(6, open ? 36 : 10, 88, open ? 56 : 82, kWood, 3);
    const int top = open ? 36 : 10;
    for (int y = top + 20; y < 90; y += 20) s.line(8, y, 92, y, 2);  // planks
    s.line(12, top + 6, 88, 86, 5).line(12, 86, 88, top + 6, 5);     // the cross brace
    s.rect(6, top, 10, 92 - top, kDark).rect(84, top, 10, 92 - top, kDark);
}

// ---- the campaign screens' buttons, panels and map tiles ----

// A UI image is stretched over its rectangle, so each is drawn at its usual size; the scene's
// colour gives the face its hue.
enum class Face { Button, Panel, Tile, Wheel, Landscape };

struct UiRow {
    const char* name;
    int w, h;
    Face face;
};

constexpr UiRow kUi[] = {
    {"button", 200, 60, Face::Button},          {"panel", 480, 360, Face::Panel},
    {"map_tile", 88, 66, Face::Tile},           {"loading_wheel", 90, 90, Face::Wheel},
    {"campaign_picture", 110, 76, Face::Landscape},
};

void draw_ui(Svg& s, const UiRow& u) {
    const int w = u.w, h = u.h;
    switch (u.face) {
        case Face::Button:
        case Face::Tile:
            s.rect(1, 1, w - 2, h - 2, "#ffffff", 8);
            s.rect(5, h - 12, w - 10, 7, "#cccccc", 3);  // the shaded lower lip
            break;
        case Face::Panel:
            s.rect(2, 2, w - 4, h - 4, "#ffffff", 12).rect(12, 12, w - 24, h - 24, "#e6e6e6", 8);
            for (int x : {22, w - 22})
                for (int y : {22, h - 22}) s.circle(x, y, 4, "#b4b4b4");
            break;
        case Face::Wheel:
            s.circle(w / 2, h / 2, w / 2 - 2, "#ffffff").circle(w / 2, h / 2, w / 6, "#b4b4b4");
            s.line(w / 2, 8, w / 2, h - 8, 6).line(8, h / 2, w - 8, h / 2, 6);
            break;
        case Face::Landscape:
            s.rect(1, 1, w - 2, h - 2, "#dde8f0", 4);
            s.poly({2, h - 20, 30, 24, 52, 44, 76, 16, w - 2, h - 24, w - 2, h - 2, 2, h - 2}, "#b8c8a8");
            s.circle(w - 22, 18, 8, "#ffffff");
            break;
    }
}

// ---- the catalogue ----

struct Picture {
    std::string name;
    std::function<std::string()> draw;
};

std::vector<Picture> catalogue() {
    std::vector<Picture> out;
    for (const GunRow& g : kGuns) {
        out.push_back({std::string("gun_") + g.name, [&g] {
                           Svg s(300, 80);
                           draw_gun(s, g);
                           return s.text();
                       }});
        // The HUD frame is 8 : 3; the 300 x 80 drawing fits it at 3 / 4 with a margin.
        out.push_back({std::string("hud_") + g.name, [&g] {
                           Svg s(240, 90);
                           s.group(8, 15, 3, 4, [&g](Svg& in) { draw_gun(in, g); });
                           return s.text();
                       }});
    }
    for (const ArmourRow& a : kArmour)
        for (int piece = 0; piece < 4; ++piece)
            out.push_back({"armour_piece_" + std::to_string(a.first_piece + piece), [&a, piece] {
                               Svg s(300, 300);
                               draw_armour(s, a, piece);
                               return s.text();
                           }});
    for (bool open : {false, true})
        out.push_back({open ? "crate_open" : "crate_closed", [open] {
                           Svg s(100, 100);
                           draw_crate(s, open);
                           return s.text();
                       }});
    for (const UiRow& u : kUi)
        out.push_back({u.name, [&u] {
                           Svg s(u.w, u.h);
                           draw_ui(s, u);
                           return s.text();
                       }});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: artgen OUTDIR [NAME...]\n";
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int wrote = 0;
    for (const Picture& p : catalogue()) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i) wanted |= p.name == argv[i];
        if (!wanted) continue;
        std::ofstream out(dir / (p.name + ".svg"), std::ios::binary);
        out << p.draw();
        if (!out) {
            std::cerr << "artgen: cannot write " << (dir / p.name).string() << ".svg\n";
            return 1;
        }
        ++wrote;
    }
    if (wrote == 0) {
        std::cerr << "artgen: no picture of that name\n";
        return 2;
    }
    return 0;
}
