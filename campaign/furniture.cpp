/*
 * Drives the small scene objects that need little or no game state. The loading overlay, the
 * camera pins and the music work by polling in on_frame(), while the panel and page buttons act
 * only when their registered operation is called. Advertising is started once, on creation. Apart
 * from the registry and the engine's services, the classes share nothing but the flip() helper.
 */
#include "campaign/furniture.h"

#include <limits>
#include <string>

#include "engine/app/services.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace campaign {

namespace {

// Works from the object's own flag, not from whether a parent hides it.
void flip(engine::GameObject& o) { o.set_active(!o.active_self()); }

}  // namespace

void loadlvl::on_create() {
    loadelay = 3;
    rot = 0;
    ubrano = true;
}

// The wrap adds kWholeTurns - 3 as one number, so no step leaves the int32 range. At rot =
// -2147483646 a plain step would overflow; adding 2147483517 gives -129 instead, the same angle,
// since exactly 2147483520 degrees of whole turns were added.
void loadlvl::on_frame() {
    // The turn falls in every frame, also once the overlay is down; it wraps by whole turns
    // rather than run past the int32 range after months of play.
    rot = rot < std::numeric_limits<int32_t>::min() + 3 ? rot + (kWholeTurns - 3) : rot - 3;
    if (!ubrano) return;
    // The overlay's own turn enters as its quaternion's x, taken as degrees.
    const float x = transform().rotation().x;
    koleso->transform().set_rotation(engine::Quat::from_euler_deg(0, 0, x + static_cast<float>(rot)));
    // The frame that uses up the time still shows the overlay; the next one removes it. At 0.5 s a
    // frame, six frames count 3 down to 0 and the seventh calls Ubr(), which clears ubrano so this
    // part never runs again.
    if (loadelay > 0) loadelay -= world().delta_time();
    else Ubr();
}

void loadlvl::Ubr() {
    txt->set_active(false);
    phn->set_active(false);
    koleso->set_active(false);
    ubrano = false;
}

void lvlm::on_frame() {
    const engine::Vec3 c = cam->transform().position();
    transform().set_position({c.x, c.y, 0});
}

void lvlm_t::on_frame() {
    const engine::Vec3 c = cam->transform().position();
    transform().set_position({transform().position().x, c.y, 0});
}

void INFO1::Show() { flip(*INFO); }

void CLOSEINF::CLOSEINFO() { INFO1->set_active(false); }

// This swaps the pages only while their flags differ: if both are on, both go off.
void quest::Show() {
    flip(*that);
    flip(*next);
}

void phon_music::on_create() { audioSource = get_component<engine::AudioSource>(); }

void phon_music::on_frame() {
    if (audioSource->is_playing()) return;
    // The draw counts from 1 to match s1 to s8, so 3 plays tracks[2]; at() throws for a number
    // outside the array. The previous track is not excluded and may come up again.
    soundid = world().random().range(1, kTracks + 1);
    audioSource->play_one_shot(tracks.at(static_cast<size_t>(soundid - 1)));
}

void InitializeAdsScript::on_create() {
    engine::AdsService& ads = engine::ads(world());
    gameId = ads.configured_game_id();
    ads.initialize(gameId, testMode);
}

void register_furniture() {
    auto& r = engine::Registry::global();
    r.add<loadlvl>("loadlvl")
        .field("loadelay", &loadlvl::loadelay)
        .field("ubrano", &loadlvl::ubrano)
        .field("koleso", &loadlvl::koleso)
        .field("txt", &loadlvl::txt)
        .field("phn", &loadlvl::phn)
        .field("rot", &loadlvl::rot);
    r.add<lvlm>("lvlm").field("cam", &lvlm::cam);
    r.add<lvlm_t>("lvlm_t").field("cam", &lvlm_t::cam);
    r.add<INFO1>("INFO1").field("INFO", &INFO1::INFO).field("InfoDown", &INFO1::InfoDown).operation("Show", &INFO1::Show);
    r.add<CLOSEINF>("CLOSEINF").field("INFO1", &CLOSEINF::INFO1).operation("CLOSEINFO", &CLOSEINF::CLOSEINFO);
    r.add<quest>("quest")
        .field("that", &quest::that)
        .field("next", &quest::next)
        .field("InfoDown", &quest::InfoDown)
        .operation("Show", &quest::Show);
    auto music = r.add<phon_music>("phon_music").field("soundid", &phon_music::soundid);
    // Binds each slot under its 1-based name, "s1" to index 0 and "s8" to index 7.
    for (size_t i = 0; i < phon_music::kTracks; ++i) music.element("s" + std::to_string(i + 1), &phon_music::tracks, i);
    r.add<InitializeAdsScript>("InitializeAdsScript");
}

}  // namespace campaign
