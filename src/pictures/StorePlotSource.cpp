#include "pictures/StorePlotSource.h"

#include <QStringList>

#include <cmath>

namespace pictures {

PlotScene StorePlotSource::Scene() const
{
    PlotScene scene;
    scene.ownPosition = ownPosition && ownPosition();
    scene.ownCog = ownCog;
    scene.ownSog = ownSog;
    if (!m_store)
        return scene;
    scene.stations.reserve(static_cast<size_t>(m_store->size()));
    for (int i = 0; i < m_store->size(); ++i)
        scene.stations.push_back(&m_store->at(i));
    scene.selected = m_store->selected();
    const stations::StationStore* store = m_store;
    const qint64 nowMs = NowMs();
    scene.stale = [store, nowMs](const stations::Station& s) { return store->isStale(s, nowMs); };
    scene.dangerous = [store](const stations::Station& s) { return store->isDangerous(s); };
    return scene;
}

void StorePlotSource::Select(std::uint32_t mmsi)
{
    if (m_store)
        m_store->setSelected(mmsi);
}

quint64 StorePlotSource::Revision() const
{
    // The stations, the selection, the own ship and the second (ages and stale marks).
    quint64 r = m_store ? m_store->revision() * 1000003u + m_store->selected() : 0;
    r = r * 31u + (ownPosition && ownPosition() ? 1u : 0u);
    r = r * 31u + static_cast<quint64>(std::llround(ownCog.value_or(-1) * 10));
    r = r * 31u + static_cast<quint64>(std::llround(ownSog.value_or(-1) * 10));
    return r * 31u + static_cast<quint64>(NowMs() / 1000);
}

RmcCourse RmcCourseOf(const QString& sentence)
{
    // $GPRMC,hhmmss,A,llll.ll,a,yyyyy.yy,a,sog,cog,ddmmyy,...*hh
    const qsizetype star = sentence.indexOf(QChar('*'));
    const QStringList fields = (star < 0 ? sentence : sentence.left(star)).split(QChar(','));
    auto number = [&fields](int i) -> std::optional<double> {
        if (i >= fields.size())
            return std::nullopt;
        bool ok = false;
        const double v = fields[i].toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    RmcCourse course{number(7), number(8)};
    if (course.sog && *course.sog < 0)
        course.sog.reset();
    if (course.cog && (*course.cog < 0 || *course.cog > 360))
        course.cog.reset();
    return course;
}

} // namespace pictures
