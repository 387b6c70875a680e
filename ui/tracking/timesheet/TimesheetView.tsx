import { useCallback, useMemo, useState, type ChangeEvent } from 'react';
import { sumExact } from '../../model/decimal';
import type { mutateDataSet } from '../../model/store';
import { showToast } from '../../model/toast';
import type { CalendarEvent, DataSet, EpochMs, RecordId } from '../../model/types';
import { appendEntry } from '../manualEntry';
import { CalendarPanel } from './CalendarPanel';
import { CellEditor } from './CellEditor';
import {
  cellEditorEntry,
  cellHasTimeToast,
  eventPrefill,
  loggedOnToast,
  noProjectToLogToast,
  weekEvents,
  type CellEditorTarget,
} from './cellEditor';
import { newEvents, readIcsEvents } from './icsEvents';
import { TimesheetGrid } from './TimesheetGrid';
import { cellHasTime, daysPerWeek, weekLabel, weekSheet, weekStartMs } from './weekGrid';

export interface TimesheetViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
}

/** One week of hours per project and task, with the calendar import beside it. */
export function TimesheetView({ db, mutate, go }: TimesheetViewProps) {
  const [weekOffset, setWeekOffset] = useState(0);
  const [calendarShown, setCalendarShown] = useState(false);
  const [editor, setEditor] = useState<CellEditorTarget | null>(null);
  const [hoursText, setHoursText] = useState('');
  const [noteText, setNoteText] = useState('');

  const weekStart = weekStartMs(weekOffset);
  const { bounds, rows, totals } = weekSheet(db, weekStart);
  const events = useMemo(() => weekEvents(db.events, bounds[0]!, bounds[daysPerWeek]!), [db.events, bounds]);
  const firstActive = db.projects.find((p) => !p.archived);

  const openCellEditor = useCallback(
    (date: EpochMs, projectId: RecordId, taskId: RecordId | null, hours = '', note = '') => {
      if (cellHasTime(db, date, projectId, taskId)) {
        showToast(cellHasTimeToast);
        go('entries');
        return;
      }
      setEditor({ date, projectId, taskId });
      setHoursText(hours);
      setNoteText(note);
    },
    [db, go],
  );

  const saveCellEditor = () => {
    if (!editor) return;
    const result = cellEditorEntry(db, editor, hoursText, noteText);
    if ('error' in result) {
      showToast(result.error);
      return;
    }
    mutate((draft) => appendEntry(draft, result.entry));
    showToast(loggedOnToast(result.hours, editor.date));
    setEditor(null);
    setHoursText('');
    setNoteText('');
  };

  const logEvent = (event: CalendarEvent) => {
    if (!firstActive) {
      showToast(noProjectToLogToast);
      return;
    }
    const prefill = eventPrefill(db, event);
    openCellEditor(event.start, firstActive.id, null, prefill.hours, prefill.note);
  };

  const importIcs = async (change: ChangeEvent<HTMLInputElement>) => {
    const input = change.target;
    const file = input.files?.[0];
    // Cleared, so that choosing the same file again imports again.
    input.value = '';
    if (!file) return;
    let read: CalendarEvent[];
    try {
      read = readIcsEvents(new Uint8Array(await file.arrayBuffer()));
    } catch {
      showToast(`Could not read ${file.name}.`);
      return;
    }
    mutate((draft) => {
      draft.events.push(...newEvents(draft.events, read));
    });
    setCalendarShown(true);
    showToast(`Imported ${read.length} calendar events.`);
  };

  return (
    <div>
      <div className="headrow">
        <div>
          <h1>Timesheet</h1>
          <div className="sub">{weekLabel(bounds)}</div>
        </div>
        <div style={{ display: 'flex', gap: 8, alignItems: 'center', flexWrap: 'wrap' }}>
          <label className="mono">
            <input type="checkbox" checked={calendarShown} onChange={(e) => setCalendarShown(e.target.checked)} /> calendar
          </label>
          <label className="btn sm">
            ＋ Import .ics
            <input type="file" accept=".ics,text/calendar" hidden onChange={(e) => void importIcs(e)} />
          </label>
          <button type="button" className="btn" onClick={() => setWeekOffset((w) => w + 1)}>
            ◀ Prev
          </button>
          {weekOffset !== 0 && (
            <button type="button" className="btn" onClick={() => setWeekOffset(0)}>
              Today
            </button>
          )}
          <button type="button" className="btn" disabled={weekOffset <= 0} onClick={() => setWeekOffset((w) => Math.max(0, w - 1))}>
            Next ▶
          </button>
        </div>
      </div>
      <TimesheetGrid
        bounds={bounds}
        rows={rows}
        totals={totals}
        canLogHours={firstActive !== undefined}
        onCell={openCellEditor}
        onLogHours={() => firstActive && openCellEditor(Date.now(), firstActive.id, null)}
      />
      {calendarShown && <CalendarPanel events={events} onLog={logEvent} />}
      {rows.length > 0 && <div className="sub mono">Week total: {String(sumExact(totals))}h</div>}
      {editor && (
        <CellEditor
          db={db}
          target={editor}
          hours={hoursText}
          note={noteText}
          onTarget={setEditor}
          onHours={setHoursText}
          onNote={setNoteText}
          onSave={saveCellEditor}
          onCancel={() => setEditor(null)}
        />
      )}
    </div>
  );
}
