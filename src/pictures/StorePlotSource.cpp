/*
 * Gathers what the plot draws from the station store and the own-ship callback. Scene() builds the
 * full picture, while Revision() folds its changing inputs into one number without building it.
 * The scene points into the store rather than copying stations, so it must not be used after the
 * store is gone.
 */
#include "pictures/StorePlotSource.h"

#include "core/AisMessageDetails.h"

#include <cmath>

namespace pictures {

std::vector<PlotScene::Note> MetHydroNotes(const stations::StationStore& store)
{
    std::vector<PlotScene::Note> notes;
    for (const auto& [mmsi, kept] : store.messages().entries()) {
        const stations::KeptMessage* met = kept.metHydro();
        const stations::Station* s = met ? store.find(mmsi) : nullptr;
        if (!s)
            continue;
        PlotScene::Note note;
        note.mmsi = mmsi;
        note.text = core::AisMetHydroLabel(met->fields);
        // The station's own range and bearing win. The message's coordinates serve only a station
        // with no latitude, so one that has a latitude but no range gets no note.
        if (s->rangeNm && s->bearingDeg) {
            note.rangeNm = *s->rangeNm;
            note.bearingDeg = *s->bearingDeg;
        } else if (const core::AisItemValue* lat = met->fields.find(core::AisItem::Latitude),
                   *lon = met->fields.find(core::AisItem::Longitude);
                   lat && lon && !s->latitude) {
            const std::optional<std::pair<double, double>> rb = store.rangeBearingOf(lat->value, lon->value);
            if (!rb)
                continue;
            note.rangeNm = rb->first;
            note.bearingDeg = rb->second;
            note.ownPlace = false;
        } else {
            continue;
        }
        if (!note.text.isEmpty())
            notes.push_back(std::move(note));
    }
    return notes;
}

PlotScene StorePlotSource::Scene() const
{
    PlotScene scene;
    if (ownShip)
        ownShip(scene);
    // The own ship is filled in before this return, so a scene without a store still carries it.
    if (!m_store)
        return scene;
    scene.stations.reserve(static_cast<size_t>(m_store->size()));
    for (int i = 0; i < m_store->size(); ++i)
        scene.stations.push_back(&m_store->at(i));
    scene.selected = m_store->selected();
    const stations::StationStore* store = m_store;
    // Read once, so that one scene judges all stations' staleness at the same moment.
    const qint64 nowMs = NowMs();
    scene.stale = [store, nowMs](const stations::Station& s) { return store->isStale(s, nowMs); };
    scene.dangerous = [store](const stations::Station& s) { return store->isDangerous(s); };
    scene.notes = MetHydroNotes(*store);
    return scene;
}

void StorePlotSource::Select(std::uint32_t mmsi)
{
    if (m_store)
        m_store->setSelected(mmsi);
}

quint64 StorePlotSource::Revision() const
{
    // The stations, the selection, the own ship (position, course, speed, heading) and the second (ages and stale marks).
    PlotScene own;
    if (ownShip)
        ownShip(own);
    quint64 r = m_store ? m_store->revision() * 1000003u + m_store->selected() : 0;
    r = r * 31u + (own.ownPosition ? 1u : 0u);
    // Tenths are compared: 123.4 gives 1234, and a smaller change may leave the number as it was.
    // Unknown gives -10, which stays distinct from a true 0.
    r = r * 31u + static_cast<quint64>(std::llround(own.ownCog.value_or(-1) * 10));
    r = r * 31u + static_cast<quint64>(std::llround(own.ownSog.value_or(-1) * 10));
    r = r * 31u + static_cast<quint64>(std::llround(own.ownHeading.value_or(-1) * 10));
    return r * 31u + static_cast<quint64>(NowMs() / 1000);
}

} // namespace pictures
