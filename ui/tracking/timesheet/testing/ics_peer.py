"""The calendar files python3-icalendar writes, and what it reads from any calendar file.

usage: ics_peer.py write DIR          writes the files python3-icalendar makes into DIR
       ics_peer.py read FILE...       prints, per file, the events as python3-icalendar reads
                                      them: uid, summary, start and end in epoch ms
Floating times and dates are local times of the TZ the process runs under.
"""
import datetime
import json
import os
import sys

import icalendar
import pytz


def write(folder):
    berlin = pytz.timezone("Europe/Berlin")
    new_york = pytz.timezone("America/New_York")
    cal = icalendar.Calendar()
    cal.add("prodid", "-//brevlin tests//python3-icalendar//EN")
    cal.add("version", "2.0")

    def event(uid, summary, start, end=None, **extra):
        ev = icalendar.Event()
        ev.add("uid", uid)
        ev.add("summary", summary)
        ev.add("dtstart", start)
        if end is not None:
            ev.add("dtend", end)
        for key, value in extra.items():
            ev.add(key.replace("_", "-"), value)
        cal.add_component(ev)

    event("utc-1@tests", "UTC review", datetime.datetime(2026, 6, 9, 14, 0, tzinfo=pytz.utc),
          datetime.datetime(2026, 6, 9, 15, 30, tzinfo=pytz.utc))
    event("berlin-1@tests", "Planung mit Überstunden, Änderungen; Größe \\ Maß",
          berlin.localize(datetime.datetime(2026, 3, 27, 9, 0)), berlin.localize(datetime.datetime(2026, 3, 30, 10, 0)),
          description="Lange Beschreibung mit SUMMARY:falsch und UID:falsch " * 4,
          organizer=icalendar.vCalAddress("mailto:uid@example.com"))
    event("ny-1@tests", "Standup across the autumn change " + "ÄÖÜ" * 30,
          new_york.localize(datetime.datetime(2026, 10, 31, 23, 30)),
          new_york.localize(datetime.datetime(2026, 11, 1, 8, 0)))
    event("allday-1@tests", "Conference", datetime.date(2026, 3, 5), datetime.date(2026, 3, 7))
    event("floating-1@tests", "Floating lunch", datetime.datetime(2026, 6, 10, 12, 15, 30),
          datetime.datetime(2026, 6, 10, 13, 0))
    event("weekly-1@tests", "Weekly sync", berlin.localize(datetime.datetime(2026, 6, 8, 10, 0)),
          berlin.localize(datetime.datetime(2026, 6, 8, 10, 45)), rrule={"freq": "weekly", "count": 10})
    event("duration-1@tests", "Call, with a comma", datetime.datetime(2026, 6, 11, 7, 0, tzinfo=pytz.utc),
          duration=datetime.timedelta(minutes=50))
    with open(os.path.join(folder, "python-icalendar.ics"), "wb") as out:
        out.write(cal.to_ical())


def moment(value):
    if isinstance(value, datetime.datetime):
        return round(value.timestamp() * 1000)  # naive: local time
    return round(datetime.datetime(value.year, value.month, value.day).timestamp() * 1000)


def read(paths):
    result = {}
    for path in paths:
        with open(path, "rb") as source:
            cal = icalendar.Calendar.from_ical(source.read())
        events = []
        for ev in cal.walk("VEVENT"):
            start = ev.decoded("dtstart")
            if "dtend" in ev:
                end = ev.decoded("dtend")
            else:
                end = start + ev.decoded("duration")
            events.append({"uid": str(ev.get("uid")), "summary": str(ev.get("summary")),
                           "start": moment(start), "end": moment(end)})
        result[os.path.basename(path)] = events
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        read(sys.argv[2:])
