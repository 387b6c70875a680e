import type { CalendarEvent } from '../../model/types';
import { clockText, weekdayText } from '../localText';

interface CalendarPanelProps {
  events: readonly CalendarEvent[];
  onLog: (event: CalendarEvent) => void;
}

const startText = (at: number) => `${weekdayText(at)} ${clockText(at)}`;

/** The imported events of the shown week, each with "→ log". */
export function CalendarPanel({ events, onLog }: CalendarPanelProps) {
  return (
    <div className="card pad" style={{ marginTop: 14 }}>
      <div className="sectlabel">Calendar events this week ({events.length})</div>
      {events.length === 0 ? (
        <div className="sub">No imported events in this week.</div>
      ) : (
        <>
          {events.map((event) => (
            <div key={event.id} className="calendar-event" style={{ display: 'flex', gap: 12, alignItems: 'center', marginTop: 6 }}>
              <span className="mono sub">{startText(event.start)}</span>
              <b>{event.title}</b>
              <span className="sub mono">{((event.end - event.start) / 3_600_000).toFixed(1)}h</span>
              <button type="button" className="btn sm" onClick={() => onLog(event)}>
                → log
              </button>
            </div>
          ))}
          <div className="sub mono" style={{ marginTop: 8 }}>
            “→ log” opens the cell editor with the event’s date &amp; duration pre-filled — pick the project, save.
          </div>
        </>
      )}
    </div>
  );
}
