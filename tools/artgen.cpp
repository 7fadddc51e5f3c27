// artgen: writes the game's own pictures as SVG files: flat vector drawings made from the
// tables below, one row per picture family member. A gun row is drawn twice: once as the
// soldier's sprite (gun_NAME, 300 x 80 pixels = 3 x 0.8 world units, muzzle to the right) and
// once as the HUD's picture (hud_NAME, 240 x 90, the same drawing fitted with a margin). The
// armour pieces (armour_piece_N, 300 x 300), the armoury's suits (armour_NAME), the crates (100 x 100) and the campaign screens'
// buttons, panels and map tiles follow the same pattern.
//
// The front end multiplies every picture by its sprite's or image's colour, so the drawings are
// in light tones with darker lines: a scene's colour then gives the hue.
//
//   artgen OUTDIR [NAME...]   writes OUTDIR/NAME.svg for every picture (or the ones named)
//
// The output is the same bytes on every run and machine: integers only, no clock, no locale.
#include <array>
#include <cstdarg>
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
    Svg& ellipse(int cx, int cy, int rx, int ry, const char* fill) {
        body_ += "<ellipse cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" rx=\"" + n(rx) + "\" ry=\"" + n(ry) + "\"" + style(fill) +
                 "/>\n";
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
    // Everything drawn inside `draw` is mirrored left to right about x = width / 2.
    Svg& mirrored(int width, const std::function<void(Svg&)>& draw) {
        body_ += "<g transform=\"translate(" + n(width) + ",0) scale(-1,1)\">\n";
        draw(*this);
        body_ += "</g>\n";
        return *this;
    }
    // A top-to-bottom (or left-to-right) blend through the given colours, used as
    // fill "url(#ID)" by the shapes drawn after it.
    Svg& gradient(const std::string& id, bool vertical, const std::vector<const char*>& colours) {
        body_ += "<defs><linearGradient id=\"" + id + "\" x1=\"0%\" y1=\"0%\" x2=\"" + (vertical ? "0%" : "100%") +
                 "\" y2=\"" + (vertical ? "100%" : "0%") + "\">";
        for (size_t i = 0; i < colours.size(); ++i)
        {
            // Offsets as fractions: not every reader takes percentages.
            const int at = colours.size() > 1 ? int(i * 100 / (colours.size() - 1)) : 0;
            char offset[8];
            std::snprintf(offset, sizeof offset, at >= 100 ? "1" : "0.%02d", at);
            body_ += std::string("<stop offset=\"") + offset + "\" stop-color=\"" + colours[i] + "\"/>";
        }
        body_ += "</linearGradient></defs>\n";
        return *this;
    }
    // Outlines of the shapes drawn next: `ink` nullptr draws none. Resets with pen(kInk, 2).
    Svg& pen(const char* ink, int width = 2) {
        ink_ = ink;
        pen_width_ = width;
        return *this;
    }
    // Opacity of the fills drawn next, in percent (100: opaque).
    Svg& alpha(int percent) {
        alpha_ = percent;
        return *this;
    }
    std::string text() const {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(w_) + "\" height=\"" + n(h_) + "\" viewBox=\"0 0 " +
               n(view_w_) + " " + n(view_h_) + "\"" + (stretched_ ? " preserveAspectRatio=\"none\"" : "") + ">\n" + body_ +
               "</svg>\n";
    }
    // A picture of w x h pixels drawn in a view of view_w x view_h, stretched to fill it: a
    // sprite's picture keeps its renderer's size and is drawn for the shape the object's scale
    // gives it on screen.
    static Svg stretched(int w, int h, int view_w, int view_h) {
        Svg s(w, h);
        s.view_w_ = view_w;
        s.view_h_ = view_h;
        s.stretched_ = true;
        return s;
    }

    static constexpr const char* kInk = "#3a3a3a";  // outlines: darker than any fill

private:
    static std::string n(int v) { return std::to_string(v); }
    std::string style(const char* fill) const {
        std::string out = std::string(" fill=\"") + fill + "\"";
        if (alpha_ < 100) out += " fill-opacity=\"0." + std::string(alpha_ < 10 ? "0" : "") + n(alpha_) + "\"";
        if (!ink_) return out;
        return out + " stroke=\"" + ink_ + "\" stroke-width=\"" + n(pen_width_) + "\" stroke-linejoin=\"round\"";
    }
    int w_, h_;
    int view_w_ = w_, view_h_ = h_;
    bool stretched_ = false;
    const char* ink_ = kInk;
    int pen_width_ = 2;
    int alpha_ = 100;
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

// ---- the armoury's armour entries ----

// A suit as the armoury's shop shows it (armour_NAME, 224 x 60 = a sprite of [2.24, 0.6] scaled
// to its cell's 112 x 30 picture rect): helmet, vest and the suit's arm guards side by side.
struct ShopArmourRow {
    const char* name;
    int suit;         // the kArmour row whose arm guards it shows
    int vest_plates;  // plate rows on the vest's front
    bool visor;
    bool collar;
};

constexpr ShopArmourRow kShopArmour[] = {
    {"tt10", 0, 2, false, false}, {"tt20", 3, 3, false, true}, {"xt3", 4, 4, true, true},
    {"sa2h", 7, 2, false, true},  {"ga5h", 8, 3, true, false}, {"ga5ekz", 9, 4, true, true},
};

void draw_shop_armour(Svg& s, const ShopArmourRow& a) {
    s.path("M 8 46 Q 8 6 36 6 Q 64 6 64 46 Z", kMetal);  // the helmet's dome
    s.rect(2, 42, 68, 7, kDark, 3);                     // its brim
    if (a.visor) s.rect(14, 28, 44, 11, kGlass, 4);
    // The vest: shoulder straps either side of the neck, the front below.
    s.poly({80, 4, 96, 4, 108, 16, 120, 4, 136, 4, 140, 18, 140, 56, 76, 56, 76, 18}, kMetal);
    const int top = 20, rows = a.vest_plates, row_h = 34 / rows;
    for (int i = 0; i < rows; ++i) s.rect(84, top + i * row_h, 48, row_h - 3, kDark, 3);
    if (a.collar) s.rect(98, 2, 20, 8, kShade, 4);
    // The suit's shoulder and forearm guards, a fifth of their 300 x 300 size.
    s.group(140, 0, 1, 5, [&a](Svg& in) { draw_armour(in, kArmour[a.suit], 0); });
    s.group(176, 0, 1, 5, [&a](Svg& in) { draw_armour(in, kArmour[a.suit], 1); });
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
enum class Face { Button, Panel, Tile, Wheel, Landscape, HudPanel, Bar, HudButton, Aid, Bandage, Reload };

struct UiRow {
    const char* name;
    int w, h;
    Face face;
};

constexpr UiRow kUi[] = {
    {"button", 200, 60, Face::Button},          {"panel", 480, 360, Face::Panel},
    {"map_tile", 88, 66, Face::Tile},           {"loading_wheel", 90, 90, Face::Wheel},
    {"campaign_picture", 110, 76, Face::Landscape},
    // The battle HUD: the weapon panel, the health and armour bars, the round use buttons and
    // their icons (light, so the HUD's tints show through).
    {"hud_panel", 360, 90, Face::HudPanel},     {"bar", 300, 18, Face::Bar},
    {"hud_button", 120, 70, Face::HudButton},   {"icon_aid", 68, 68, Face::Aid},
    {"icon_bandage", 68, 68, Face::Bandage},    {"icon_reload", 68, 68, Face::Reload},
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
        case Face::HudPanel:
            s.rect(1, 1, w - 2, h - 2, "#ffffff", 14).rect(8, 8, w - 16, h - 16, "#ececec", 10);
            s.pen(nullptr).rect(10, h - 20, w - 20, 10, "#d8d8d8", 5);
            break;
        case Face::Bar:
            s.pen(nullptr).rect(0, 0, w, h, "#ffffff", h / 2).rect(4, 2, w - 8, h / 4, "#ffffff", h / 8);
            s.alpha(40).rect(0, h * 6 / 10, w, h * 4 / 10, "#000000", h / 5);
            break;
        case Face::HudButton:
            s.rect(2, 2, w - 4, h - 4, "#ffffff", 16).pen(nullptr).rect(8, h - 16, w - 16, 8, "#d0d0d0", 4);
            break;
        case Face::Aid:
            s.rect(6, 14, 56, 46, "#ffffff", 6).rect(26, 6, 16, 10, "none", 3);
            s.pen(nullptr).rect(29, 20, 10, 34, "#d8282a").rect(17, 32, 34, 10, "#d8282a");
            break;
        case Face::Bandage:
            s.poly({34, 44, 64, 48, 62, 62, 32, 58}, "#f0ece4");
            s.circle(28, 34, 24, "#ffffff").circle(28, 34, 15, "#e6e0d4").circle(28, 34, 6, "#c9c0b0");
            break;
        case Face::Reload:
            // Two arrows chasing each other round a circle.
            s.pen(nullptr);
            s.path("M 34 8 A 26 26 0 0 1 60 34 L 50 34 A 16 16 0 0 0 34 18 Z", "#ffffff").poly({60, 28, 64, 42, 46, 40}, "#ffffff");
            s.path("M 34 60 A 26 26 0 0 1 8 34 L 18 34 A 16 16 0 0 0 34 50 Z", "#ffffff").poly({8, 40, 4, 26, 22, 28}, "#ffffff");
            break;
    }
}

// ---- path text ----

// Formats integer path data ("M %d %d L ..."), so drawings read like the path they make.
std::string D(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string D(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// ---- soldiers of both sides and the enemy kinds ----

// Full-colour figures: the scene draws them in white, so these tones are what the player sees.
enum class Pose { Stand, Run, Kneel };
enum class Hat { Helmet, Ushanka, Bandana, Hood, Cap };

struct FigureRow {
    const char* name;
    int view_w, view_h;  // the object's shape on screen (its scale), in view units
    Pose pose;
    Hat hat;
    const char* uniform;
    const char* gear;    // vest, pouches, backpack
    const char* hat_colour;
    const char* patch;   // the side's mark on the shoulder (or the enemy's armband)
    bool faces_left;     // the enemies hold their guns to the left
    bool backpack;
    bool masked;         // a dark balaclava over the face
};

constexpr const char* kSkin = "#e9c39b";
constexpr const char* kBoot = "#3b3328";

constexpr FigureRow kFigures[] = {
    // name  view  pose  hat  uniform  gear  hat  patch  left  pack  mask
    {"soldier_ussr", 100, 100, Pose::Stand, Hat::Helmet, "#7f8c4a", "#5c6834", "#66733c", "#d8282a", false, true, false},
    {"soldier_nato", 100, 100, Pose::Stand, Hat::Cap, "#c9b07c", "#8e7a4e", "#a89060", "#2f5fc4", false, true, false},
    {"enemy_soldier", 74, 120, Pose::Stand, Hat::Helmet, "#6f757c", "#474c53", "#3f444a", "#c62828", true, false, true},
    {"enemy_stationary", 74, 120, Pose::Kneel, Hat::Ushanka, "#7a5f44", "#54412e", "#5a4634", "#c62828", true, true, true},
    {"enemy_runner", 74, 120, Pose::Run, Hat::Bandana, "#9a6034", "#603a1e", "#b83a2a", "#c62828", true, false, false},
    {"enemy_delayed", 74, 120, Pose::Stand, Hat::Hood, "#6d5a7c", "#4a3b56", "#5b4a69", "#c62828", true, false, true},
};

// One figure facing right in a 60 x 100 frame, feet on the bottom edge; its hands meet at the
// frame's middle height, where the gun sprite is held.
void draw_figure(Svg& s, const FigureRow& f) {
    const int drop = f.pose == Pose::Kneel ? 12 : 0;  // a kneeling body sits lower
    const char* dark = f.gear;
    // The far arm, behind the body.
    s.poly({26, 34 + drop, 33, 33 + drop, 50, 48, 46, 54}, dark);
    if (f.backpack) s.rect(7, 32 + drop, 12, 24, dark, 4);
    // Legs.
    switch (f.pose) {
        case Pose::Stand:
            s.rect(21, 60, 10, 32, f.uniform, 2).rect(30, 60, 10, 32, f.uniform, 2);
            s.rect(19, 90, 13, 9, kBoot, 2).rect(29, 90, 15, 9, kBoot, 2);
            break;
        case Pose::Run:
            s.poly({20, 58, 31, 60, 18, 88, 8, 84}, dark).poly({30, 58, 40, 58, 52, 82, 43, 88}, f.uniform);
            s.poly({4, 82, 16, 86, 14, 95, 2, 92}, kBoot).poly({42, 86, 54, 80, 58, 88, 46, 94}, kBoot);
            break;
        case Pose::Kneel:
            // The near knee up, the far knee on the ground with its shin behind.
            s.poly({22, 68, 32, 72, 26, 92, 16, 90}, dark).poly({8, 88, 26, 88, 26, 97, 6, 97}, dark);
            s.poly({28, 66, 48, 72, 46, 82, 26, 78}, f.uniform).rect(40, 76, 9, 18, f.uniform, 2);
            s.rect(38, 91, 15, 8, kBoot, 2).rect(2, 90, 8, 8, kBoot, 2);
            break;
    }
    // Body: the jacket, the vest, the belt, the side's patch.
    s.rect(16, 30 + drop, 28, 32, f.uniform, 6);
    s.rect(19, 36 + drop, 22, 18, dark, 3);
    s.rect(22, 40 + drop, 7, 7, f.uniform, 1).rect(31, 40 + drop, 7, 7, f.uniform, 1);  // pouches
    s.rect(16, 55 + drop, 28, 5, kBoot, 1);
    // Head.
    s.rect(28, 26 + drop, 8, 6, kSkin);
    s.circle(32, 19 + drop, 9, f.masked ? "#2e2e33" : kSkin);
    if (f.masked) s.rect(31, 16 + drop, 9, 4, kSkin, 2);  // the eye slit
    s.pen(nullptr).circle(37, 18 + drop, 1, "#222222").pen(Svg::kInk);
    const int y = drop;
    switch (f.hat) {
        case Hat::Helmet:
            s.path(D("M 21 %d Q 21 %d 32 %d Q 44 %d 44 %d Z", 19 + y, 7 + y, 7 + y, 7 + y, 19 + y), f.hat_colour);
            s.rect(19, 17 + y, 27, 4, f.hat_colour, 2);
            break;
        case Hat::Ushanka:
            s.rect(21, 7 + y, 23, 10, f.hat_colour, 4).rect(22, 14 + y, 6, 12, f.hat_colour, 3);
            s.rect(33, 8 + y, 10, 5, "#8a7860", 2);  // the turned-up front flap
            break;
        case Hat::Bandana:
            s.path(D("M 22 %d Q 32 %d 42 %d L 42 %d L 22 %d Z", 17 + y, 6 + y, 17 + y, 15 + y, 15 + y), f.hat_colour);
            s.poly({22, 14 + y, 12, 18 + y, 14, 22 + y}, f.hat_colour);  // the knot's tails
            break;
        case Hat::Hood:
            s.path(D("M 20 %d Q 20 %d 32 %d Q 44 %d 43 %d L 40 %d Q 34 %d 26 %d L 24 %d Z", 30 + y, 6 + y, 6 + y, 6 + y, 16 + y,
                     14 + y, 11 + y, 14 + y, 30 + y),
                   f.hat_colour);
            break;
        case Hat::Cap:
            s.rect(22, 8 + y, 20, 8, f.hat_colour, 3).rect(38, 13 + y, 9, 3, f.hat_colour, 1);
            break;
    }
    // The near arm, reaching forward to the grip.
    s.poly({30, 33 + drop, 38, 32 + drop, 52, 46, 47, 52}, f.uniform);
    s.rect(31, 34 + drop, 7, 6, f.patch, 1);
    s.circle(51, 49, 4, f.masked ? "#2e2e33" : kSkin);
}

// ---- pickups ----

enum class Loot { Coin, Note, AidKit, Bandage, Blueprint };

struct PickupRow {
    const char* name;
    Loot kind;
    int count;  // coins, notes or rolls shown: the bigger the value, the bigger the pile
};

constexpr PickupRow kPickups[] = {
    {"coin_ic_25", Loot::Coin, 1},     {"coin_ic_50", Loot::Coin, 2},     {"coin_ic_100", Loot::Coin, 3},
    {"coin_ic_500", Loot::Coin, 6},    {"coin_nb_25", Loot::Note, 1},     {"coin_nb_100", Loot::Note, 2},
    {"coin_nb_500", Loot::Note, 4},    {"aid_kit", Loot::AidKit, 1},      {"bandage", Loot::Bandage, 1},
    {"blueprints_1", Loot::Blueprint, 1}, {"blueprints_5", Loot::Blueprint, 2}, {"blueprints_10", Loot::Blueprint, 3},
};

constexpr const char* kGold = "#f2c230";
constexpr const char* kGoldDark = "#c08a10";
constexpr const char* kRed = "#d8282a";

void star(Svg& s, int cx, int cy, int r, const char* fill) {
    std::vector<int> xy;
    // Five points outside, five inside, from the top clockwise (integer offsets of a star).
    constexpr int kOuter[10][2] = {{0, -100}, {22, -31}, {95, -31}, {36, 12}, {59, 81},
                                   {0, 38},   {-59, 81}, {-36, 12}, {-95, -31}, {-22, -31}};
    for (const auto& p : kOuter) {
        xy.push_back(cx + p[0] * r / 100);
        xy.push_back(cy + p[1] * r / 100);
    }
    s.poly(xy, fill);
}

void draw_pickup(Svg& s, const PickupRow& p) {
    switch (p.kind) {
        case Loot::Coin: {
            // A pile: up to three coins a row, rows stacked upwards.
            // The coins of a row overlap a little and the pile sits in the middle of the frame.
            const int per_row = std::min(p.count, 3), rows = (p.count + 2) / 3;
            const int r = per_row == 1 ? 40 : per_row == 2 ? 28 : 19;
            const int pile = 2 * r + (rows - 1) * r * 6 / 5;
            for (int row = rows - 1; row >= 0; --row) {  // the back (upper) rows first
                const int in_row = std::min(per_row, p.count - row * 3);
                for (int i = 0; i < in_row; ++i) {
                    const int cx = 50 + (2 * i - (in_row - 1)) * r * 3 / 4;
                    const int cy = (100 + pile) / 2 - r - row * r * 6 / 5;
                    s.circle(cx, cy, r, kGoldDark).circle(cx - 2, cy - 2, r - 5, kGold);
                    star(s, cx - 2, cy - 2, r / 2, "#fbe38a");
                }
            }
            break;
        }
        case Loot::Note:
            for (int i = 0; i < p.count; ++i) {
                const int dy = i * 10, dx = (i % 2) * 6;
                s.rect(8 + dx, 56 - dy - (p.count - 1) * 4, 84, 40, "#7cc47a", 4);
                s.rect(14 + dx, 62 - dy - (p.count - 1) * 4, 72, 28, "#a8e0a0", 3);
                s.circle(50 + dx, 76 - dy - (p.count - 1) * 4, 10, "#4f9a4c");
            }
            break;
        case Loot::AidKit:
            s.rect(36, 14, 28, 14, "none", 4);  // the handle
            s.rect(8, 24, 84, 66, "#f4f4f4", 8);
            s.rect(41, 34, 18, 46, kRed).rect(27, 48, 46, 18, kRed);
            s.pen(nullptr).rect(41, 48, 18, 18, kRed).pen(Svg::kInk);
            break;
        case Loot::Bandage:
            s.poly({50, 64, 92, 70, 90, 90, 48, 84}, "#f0ece4");  // the unrolled end
            s.circle(40, 56, 34, "#f6f3ec").circle(40, 56, 22, "#e6e0d4").circle(40, 56, 10, "#c9c0b0");
            s.line(30, 44, 50, 68, 2);
            break;
        case Loot::Blueprint:
            s.rect(10, 40, 76, 52, "#3d6fd6", 3);  // a flat sheet under the rolls
            for (int x = 20; x < 84; x += 12) s.line(x, 44, x, 88, 1);
            for (int y = 50; y < 90; y += 12) s.line(14, y, 82, y, 1);
            for (int i = 0; i < p.count; ++i) {
                const int y = 30 - i * 12, x = 18 + i * 8;
                s.rect(x, y, 70, 18, "#8fb4f4", 9).ellipse(x + 62, y + 9, 6, 9, "#d6e4ff");
            }
            break;
    }
}

// ---- shots, flashes and hits ----

enum class Effect { Flash, Tracer, Splash, Blast, Debris, Spark, Alert, Seen };

struct EffectRow {
    const char* name;
    int view_w, view_h;
    Effect effect;
    const char* hot;   // the bright core
    const char* warm;  // the outer glow
};

constexpr EffectRow kEffects[] = {
    {"muzzle_flash", 100, 60, Effect::Flash, "#fffbe0", "#ffb020"},
    {"shot_player", 90, 30, Effect::Tracer, "#fffbe0", "#ffc030"},
    {"shot_enemy", 90, 30, Effect::Tracer, "#ffe0d0", "#ff4020"},
    {"hit_splash", 100, 100, Effect::Splash, "#ff5a4a", "#b01010"},
    {"explosion", 100, 100, Effect::Blast, "#fff0a0", "#ff7a10"},
    {"debris", 100, 24, Effect::Debris, "#a08a60", "#6a5838"},
    {"spark", 100, 100, Effect::Spark, "#ffffff", "#fff070"},
    {"sign_alert", 100, 100, Effect::Alert, "#ffffff", "#e02020"},
    {"sign_seen", 100, 100, Effect::Seen, "#ffffff", "#28a838"},
};

void draw_effect(Svg& s, const EffectRow& e) {
    const int w = e.view_w, h = e.view_h;
    switch (e.effect) {
        case Effect::Flash:
            // Even both ways: the player's flash points right, the enemies' left.
            s.pen(nullptr).alpha(85);
            s.poly({0, 30, 34, 20, 50, 0, 66, 20, 100, 30, 66, 40, 50, 60, 34, 40}, e.warm);
            s.alpha(100).ellipse(50, 30, 26, 12, e.hot);
            break;
        case Effect::Tracer:
            s.pen(nullptr).alpha(70).poly({0, 15, 24, 6, 66, 6, 90, 15, 66, 24, 24, 24}, e.warm);
            s.alpha(100).rect(14, 10, 62, 10, e.hot, 5);
            break;
        case Effect::Splash:
            s.pen(nullptr);
            for (const auto& d : {std::array<int, 3>{50, 50, 26}, {22, 30, 12}, {80, 28, 10}, {78, 76, 13}, {24, 78, 9},
                                  {50, 12, 7}, {90, 52, 6}, {10, 54, 7}})
                s.circle(d[0], d[1], d[2], e.warm);
            s.circle(46, 46, 14, e.hot);
            break;
        case Effect::Blast:
            s.pen(nullptr).alpha(80);
            for (const auto& d : {std::array<int, 3>{50, 56, 40}, {26, 40, 22}, {72, 36, 24}, {50, 24, 22}})
                s.circle(d[0], d[1], d[2], "#8a8a8a");
            s.alpha(100);
            star(s, 50, 54, 42, e.warm);
            star(s, 50, 54, 24, e.hot);
            break;
        case Effect::Debris:
            s.poly({2, 20, 30, 8, 36, 14, 10, 24}, e.hot).poly({38, 22, 52, 4, 60, 8, 48, 24}, e.warm);
            s.poly({58, 24, 96, 14, 98, 20, 62, 24}, e.hot).rect(30, 16, 10, 8, e.warm);
            break;
        case Effect::Spark:
            s.pen(nullptr).alpha(80);
            star(s, 50, 50, 48, e.warm);
            s.alpha(100).circle(50, 50, 14, e.hot);
            break;
        case Effect::Alert:
        case Effect::Seen:
            s.circle(w / 2, h / 2, w / 2 - 4, e.warm);
            if (e.effect == Effect::Alert) {
                s.pen(nullptr).rect(43, 18, 14, 44, e.hot, 6).circle(50, 76, 8, e.hot).pen(Svg::kInk);
            } else {
                s.pen(nullptr).poly({22, 50, 34, 40, 46, 54, 70, 26, 82, 36, 46, 74}, e.hot).pen(Svg::kInk);
            }
            break;
    }
}

// ---- scenery, ground and the level's fixtures ----

// Each is a 100 x 100 picture stretched to the object's scale; `view` is the shape it is drawn
// for. The long layers (ground, platform, the scenery bands) vary only slowly along x, so they
// stretch to any width.
struct SceneryRow {
    const char* name;
    int view_w, view_h;
    void (*draw)(Svg&, int w, int h);
};

void ground(Svg& s, int w, int h) {
    s.pen(nullptr).rect(0, 0, w, h, "#7a5a36").rect(0, h * 6 / 10, w, h * 4 / 10, "#684c2c");
    s.rect(0, h * 35 / 100, w, 2, "#5e4428").rect(0, h * 8 / 10, w, 2, "#574026");
    s.rect(0, 0, w, h / 5, "#5f9a3a").rect(0, h / 5, w, 2, "#3f6e26").rect(0, 0, w, 2, "#86c25a");
}

// For deep ground: even in both directions, so it fills a box of any size; a "grass" strip on
// its top edge finishes it.
void earth(Svg& s, int w, int h) {
    s.gradient("earth", true, {"#7a5a36", "#5e4428"}).pen(nullptr).rect(0, 0, w, h, "url(#earth)");
}

void grass(Svg& s, int w, int h) {
    s.pen(nullptr).rect(0, 0, w, h, "#5f9a3a").rect(0, 0, w, h / 5, "#86c25a").rect(0, h * 8 / 10, w, h / 5, "#3f6e26");
}

// The walls closing a level's ends: concrete, even from top to bottom.
void wall(Svg& s, int w, int h) {
    s.pen(nullptr).rect(0, 0, w, h, "#8a8a86").rect(0, 0, w / 8, h, "#a4a49e").rect(w * 7 / 8, 0, w / 8, h, "#6a6a66");
    s.rect(w * 4 / 10, 0, w / 20, h, "#747470");
}

void ground_block(Svg& s, int w, int h) {
    s.rect(1, 1, w - 2, h - 2, "#7a5a36", 3);
    s.pen(nullptr);
    for (const auto& p : {std::array<int, 3>{24, 46, 6}, {62, 60, 8}, {40, 80, 5}, {80, 36, 4}, {14, 76, 4}})
        s.ellipse(p[0], p[1], p[2] + 3, p[2], "#94785a");
    s.pen(Svg::kInk).rect(1, 1, w - 2, h / 5, "#5f9a3a", 3);
}

void platform(Svg& s, int w, int h) {
    s.pen(nullptr).rect(0, 0, w, h, "#6a4a2a").rect(0, 0, w, h * 6 / 10, "#c08a50");
    s.rect(0, 0, w, 2, "#e0b078").rect(0, h * 3 / 10, w, 1, "#9a6a38").rect(0, h * 6 / 10, w, 2, "#4a3018");
}

void sandbags(Svg& s, int w, int) {
    for (int row = 0; row < 2; ++row)
        for (int x = row * 18; x + 30 <= w; x += 36) s.rect(x + 2, 26 - row * 22, 34, 22, "#c8b48a", 10);
}

void tree(Svg& s, int, int) {
    s.rect(42, 110, 16, 88, "#6a4a2a", 3);
    for (const auto& c : {std::array<int, 3>{50, 70, 40}, {28, 92, 26}, {72, 92, 26}, {50, 40, 30}})
        s.circle(c[0], c[1], c[2], "#4f8a34");
    s.pen(nullptr).circle(40, 56, 14, "#6aa84a").circle(62, 84, 10, "#6aa84a");
}

void pine(Svg& s, int, int) {
    s.rect(44, 160, 12, 38, "#6a4a2a", 2);
    for (int i = 0; i < 3; ++i) {
        const int top = 10 + i * 40, base = 84 + i * 40, half = 26 + i * 10;
        s.poly({50, top, 50 + half, base, 50 - half, base}, "#2f6a3a");
    }
}

void bush(Svg& s, int, int) {
    for (const auto& c : {std::array<int, 3>{40, 70, 30}, {100, 44, 32}, {80, 60, 38}, {134, 62, 34}, {166, 76, 24}})
        s.circle(c[0], c[1], c[2], "#4a8034");
    s.pen(nullptr).circle(92, 40, 12, "#66a04a").circle(136, 54, 10, "#66a04a");
}

void rock(Svg& s, int, int) {
    s.poly({8, 96, 20, 44, 56, 14, 104, 20, 138, 56, 146, 96}, "#9a9690");
    s.pen(nullptr).poly({30, 50, 58, 24, 90, 28, 60, 44}, "#bab6ae");
}

void ruin(Svg& s, int, int) {
    s.poly({6, 98, 6, 30, 30, 18, 44, 40, 70, 8, 90, 34, 112, 26, 144, 60, 144, 98}, "#b06a4c");
    for (int y = 40; y < 98; y += 14) s.line(8, y, 142, y, 1);
    for (int y = 40, row = 0; y < 98; y += 14, ++row)
        for (int x = 20 + (row % 2) * 16; x < 142; x += 32) s.line(x, y, x, y + 14, 1);
    s.rect(52, 56, 26, 42, "#3a2a24", 2);  // a doorway
}

void fence(Svg& s, int w, int) {
    s.rect(0, 14, w, 7, "#b08a5a").rect(0, 32, w, 7, "#b08a5a");
    for (int x = 6; x < w; x += 32) s.poly({x, 48, x, 8, x + 6, 2, x + 12, 8, x + 12, 48}, "#c89c64");
}

void barrel(Svg& s, int, int) {
    s.rect(6, 4, 48, 82, "#3f6e8a", 6);
    s.rect(6, 22, 48, 5, "#2c5068").rect(6, 62, 48, 5, "#2c5068");
    s.pen(nullptr).rect(14, 8, 6, 74, "#6a9ab4").pen(Svg::kInk);
}

void sky(Svg& s, int w, int h) {
    // Only a blend from top to bottom: the layer is stretched across the whole screen, where
    // any edge would show as steps.
    s.gradient("sky", true, {"#3f7fc8", "#7fb4e4", "#c4e0f4"}).pen(nullptr).rect(0, 0, w, h, "url(#sky)");
}

void hills(Svg& s, int w, int h) {
    // Rolling hills: one rounded top every 100 view units, of two heights in turn.
    s.gradient("hills", true, {"#7aa856", "#5a8a40"}).pen(nullptr);
    std::string d = D("M 0 %d", h * 6 / 10);
    for (int x = 0, i = 0; x < w; x += 100, ++i) d += D(" Q %d %d %d %d", x + 50, h * (i % 2 ? 2 : 0) / 10, x + 100, h * 6 / 10);
    s.path(d + D(" L %d %d L 0 %d Z", w, h, h), "url(#hills)");
}

void horizon(Svg& s, int w, int h) { s.gradient("haze", true, {"#c8d8e4", "#9ab0bc"}).pen(nullptr).rect(0, 0, w, h, "url(#haze)"); }

void far_scenery(Svg& s, int w, int h) {
    // A few broad ridges: the layer is many screens wide, so each ridge spans a screen or more.
    s.gradient("far", true, {"#8a9ab8", "#6a7a98"}).pen(nullptr);
    s.path(D("M 0 %d Q 100 %d 200 %d T 400 %d T 600 %d T 800 %d L %d %d L 0 %d Z", h * 5 / 10, h / 10, h * 4 / 10, h * 3 / 10,
             h * 4 / 10, h * 5 / 10, w, h, h),
           "url(#far)");
}

void near_scenery(Svg& s, int w, int h) {
    // A hedge band whose top fades out, even along its length: many screens wide, it shows
    // only a few of its pixels across one screen.
    s.gradient("hedge", true, {"#2e5a28", "#3e7034", "#2c5026"}).pen(nullptr).rect(0, h / 4, w, h * 3 / 4, "url(#hedge)");
    s.alpha(60).rect(0, h / 8, w, h / 8, "#3e7034").alpha(30).rect(0, 0, w, h / 8, "#3e7034");
}

void start_post(Svg& s, int, int h) {
    s.rect(8, 4, 5, h - 6, "#eeeeee", 2);
    for (int y = 10; y < h - 8; y += 16) s.rect(8, y, 5, 8, kRed);
    s.poly({13, 6, 19, 10, 13, 16}, kRed);
}

void shadow(Svg& s, int w, int h) { s.pen(nullptr).alpha(70).ellipse(w / 2, h / 2, w / 2, h / 2, "#ffffff"); }

void exit_door(Svg& s, int w, int h) {
    s.rect(2, 4, w - 4, h - 6, "#5a5a5a", 3);
    s.gradient("door", true, {"#c8f8c8", "#50c060"}).rect(10, 12, w - 20, h - 18, "url(#door)", 2);
    s.pen(nullptr).poly({14, 52, 28, 52, 28, 42, 42, 58, 28, 74, 28, 64, 14, 64}, "#ffffff");  // the way on
}

void exit_sign(Svg& s, int w, int h) {
    s.rect(2, 2, w - 4, h - 4, "#2aa84a", 4);
    s.pen(nullptr);
    // E X I T in block strokes, 14 wide each.
    s.rect(14, 8, 4, 14, "#ffffff").rect(14, 8, 12, 3, "#ffffff").rect(14, 14, 10, 3, "#ffffff").rect(14, 19, 12, 3, "#ffffff");
    s.poly({32, 8, 36, 8, 46, 22, 42, 22}, "#ffffff").poly({42, 8, 46, 8, 36, 22, 32, 22}, "#ffffff");
    s.rect(52, 8, 4, 14, "#ffffff");
    s.rect(61, 8, 14, 3, "#ffffff").rect(66, 8, 4, 14, "#ffffff");
}

void barrier(Svg& s, int w, int h) {
    s.gradient("field", false, {"#a0d8ff", "#ffffff", "#a0d8ff"}).pen(nullptr).alpha(80).rect(0, 0, w, h, "url(#field)");
    s.alpha(100);
    for (int y = 6; y < h; y += 20) s.rect(2, y, w - 4, 3, "#ffffff");
    s.rect(0, 0, 2, h, "#e0f4ff").rect(w - 2, 0, 2, h, "#e0f4ff");
}

void target(Svg& s, int, int) {
    s.rect(22, 84, 6, 16, "#6a4a2a");
    s.circle(25, 16, 11, "#e8d8a8").rect(8, 28, 34, 58, "#e8d8a8", 8);
    for (int r : {14, 9, 4}) s.circle(25, 50, r, r == 9 ? "#e8d8a8" : kRed);
}

void target_broken(Svg& s, int, int) {
    s.rect(22, 84, 6, 16, "#6a4a2a");
    s.poly({8, 100, 10, 74, 30, 66, 36, 80, 42, 100}, "#e8d8a8");
    s.poly({2, 64, 20, 54, 26, 62, 8, 72}, "#d8c898").circle(40, 90, 6, "#e8d8a8");
}

void grave(Svg& s, int w, int h) {
    s.path(D("M 4 %d Q %d %d %d %d Z", h - 2, w / 2, h / 4, w - 4, h - 2), "#7a5a36");
    s.rect(w / 2 - 3, 6, 6, h - 20, "#8a6a44").rect(w / 2 - 14, 16, 28, 6, "#8a6a44");
    s.path(D("M %d %d Q %d %d %d %d Z", w / 2 - 16, h - 16, w / 2, h - 36, w / 2 + 16, h - 16), "#5c6834");  // a helmet
}

void enemy_gun(Svg& s, int, int) {
    // A rifle with its muzzle to the left (the enemies hold their guns that way), drawn in the
    // 148 x 36 view: barrel, wooden handguard, receiver, curved magazine, grip and stock.
    s.rect(2, 12, 44, 5, "#4a4a4a").rect(2, 10, 5, 9, "#4a4a4a");
    s.rect(40, 9, 30, 11, "#8a5a30", 3);
    s.poly({80, 20, 92, 20, 96, 34, 84, 34}, "#3a3a3a");
    s.poly({100, 20, 108, 20, 112, 32, 104, 32}, "#5a3a20");
    s.poly({110, 8, 146, 12, 146, 28, 110, 20}, "#8a5a30");
    s.rect(66, 7, 46, 14, "#3a3a3a", 2);
}

constexpr SceneryRow kScenery[] = {
    {"ground", 100, 40, ground},
    {"earth", 100, 100, earth},
    {"grass", 100, 16, grass},
    {"wall", 40, 100, wall},
    {"ground_block", 100, 100, ground_block},
    {"platform", 100, 20, platform},
    {"sandbags", 150, 50, sandbags},
    {"tree", 100, 200, tree},
    {"pine", 100, 200, pine},
    {"bush", 200, 100, bush},
    {"rock", 150, 100, rock},
    {"ruin", 150, 100, ruin},
    {"fence", 200, 50, fence},
    {"barrel", 60, 90, barrel},
    {"sky", 160, 90, sky},
    {"hills", 400, 30, hills},
    {"horizon", 1000, 10, horizon},
    {"far_scenery", 800, 100, far_scenery},
    {"near_scenery", 2400, 60, near_scenery},
    {"start_post", 20, 100, start_post},
    {"shadow", 100, 10, shadow},
    {"exit_door", 50, 100, exit_door},
    {"exit_sign", 90, 30, exit_sign},
    {"barrier", 20, 120, barrier},
    {"target", 50, 100, target},
    {"target_broken", 50, 100, target_broken},
    {"grave", 90, 60, grave},
    {"enemy_gun", 148, 36, enemy_gun},
};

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
    for (const ShopArmourRow& a : kShopArmour)
        out.push_back({std::string("armour_") + a.name, [&a] {
                           Svg s(224, 60);
                           draw_shop_armour(s, a);
                           return s.text();
                       }});
    for (bool open : {false, true})
        out.push_back({open ? "crate_open" : "crate_closed", [open] {
                           Svg s(100, 100);
                           draw_crate(s, open);
                           return s.text();
                       }});
    // Sprites: 100 x 100 pixels (a renderer of the default size), stretched to the object's
    // scale, drawn for the shape that scale gives them (view_w x view_h).
    auto sprite = [&out](const char* name, int view_w, int view_h, std::function<void(Svg&)> draw) {
        out.push_back({name, [view_w, view_h, draw] {
                           Svg s = Svg::stretched(100, 100, view_w, view_h);
                           draw(s);
                           return s.text();
                       }});
    };
    for (const FigureRow& f : kFigures)
        sprite(f.name, f.view_w, f.view_h, [&f](Svg& s) {
            // The 60 x 100 figure frame, as tall as the view and centred in it.
            auto fit = [&f](Svg& in) {
                in.group((f.view_w - 60 * f.view_h / 100) / 2, 0, f.view_h, 100, [&f](Svg& g) { draw_figure(g, f); });
            };
            if (f.faces_left) s.mirrored(f.view_w, fit);
            else fit(s);
        });
    for (const PickupRow& p : kPickups) sprite(p.name, 100, 100, [&p](Svg& s) { draw_pickup(s, p); });
    for (const EffectRow& e : kEffects) sprite(e.name, e.view_w, e.view_h, [&e](Svg& s) { draw_effect(s, e); });
    for (const SceneryRow& r : kScenery) sprite(r.name, r.view_w, r.view_h, [&r](Svg& s) { r.draw(s, r.view_w, r.view_h); });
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
