import { memo, useRef, type KeyboardEvent } from 'react';
import { toDayString } from '../../model/days';
import { localDateText, weekdayText } from '../localText';
import { SpacerRow } from '../SpacerRow';
import { useWindowedRows, windowedBodyClass } from '../useWindowedRows';
import type { EpochMs, RecordId } from '../../model/types';
import { daysPerWeek, type TimesheetRow } from './weekGrid';

interface TimesheetGridProps {
  /** The seven local midnights and the next Monday's. */
  bounds: readonly EpochMs[];
  rows: readonly TimesheetRow[];
  totals: readonly number[];
  /** Offered on an empty week when a project can take time. */
  canLogHours: boolean;
  onCell: (day: EpochMs, projectId: RecordId, taskId: RecordId | null) => void;
  onLogHours: () => void;
}

const filledTitle = 'This cell has time. Click to edit or delete its entries in Time Entries.';

function Cell({ day, value, onOpen }: { day: EpochMs; value: number; onOpen: () => void }) {
  const date = localDateText(day);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onOpen();
    }
  };
  return (
    <td
      role="button"
      tabIndex={0}
      className={value !== 0 ? 'num mono cell filled' : 'num mono cell'}
      title={value !== 0 ? filledTitle : 'Click to log hours'}
      aria-label={`${date} ${value !== 0 ? `${value} hours — opens Time Entries` : 'empty — press Enter to log'}`}
      onClick={onOpen}
      onKeyDown={onKeyDown}
    >
      {value !== 0 ? String(value) : <span className="dim">·</span>}
    </td>
  );
}

/** The week grid: one line per project and task, one cell per day, and the totals. */
export const TimesheetGrid = memo(function TimesheetGrid({ bounds, rows, totals, canLogHours, onCell, onLogHours }: TimesheetGridProps) {
  const days = bounds.slice(0, daysPerWeek);
  const today = toDayString();
  // A busy week can hold hundreds of project and task lines: only those near the viewport are drawn.
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const shown = useWindowedRows(rows.length, bodyRef, 'timesheet');
  return (
    <table className="grid tsheet">
      <thead>
        <tr>
          <th style={{ minWidth: 200 }}>Project</th>
          {days.map((day) => (
            <th key={day} className={toDayString(day) === today ? 'today-col' : undefined}>
              {weekdayText(day)}
              <br />
              <span className="sub">{new Date(day).getDate()}</span>
            </th>
          ))}
        </tr>
      </thead>
      <tbody ref={bodyRef} className={windowedBodyClass}>
        <SpacerRow height={shown.before} columns={8} />
        {rows.length === 0 ? (
          <tr>
            <td colSpan={8} className="empty">
              No time this week. Quiet one.
              {canLogHours && (
                <>
                  <br />
                  <button type="button" className="btn primary" onClick={onLogHours}>
                    ＋ Log hours
                  </button>
                </>
              )}
            </td>
          </tr>
        ) : (
          rows.slice(shown.start, shown.end).map((row, i) => (
            <tr key={`${row.projectId}\u0000${row.taskId ?? ''}`} data-row={shown.start + i}>
              <td>{row.label}</td>
              {row.cells.map((value, n) => (
                <Cell key={days[n]} day={days[n]!} value={value} onOpen={() => onCell(days[n]!, row.projectId, row.taskId)} />
              ))}
            </tr>
          ))
        )}
        <SpacerRow height={shown.after} columns={8} />
      </tbody>
      {rows.length > 0 && (
        <tfoot>
          <tr>
            <td>Weekly total</td>
            {totals.map((total, n) => (
              <td key={days[n]} className="num mono">
                {total !== 0 ? String(total) : ''}
              </td>
            ))}
          </tr>
        </tfoot>
      )}
    </table>
  );
});
