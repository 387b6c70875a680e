import { useEffect, useMemo } from 'react';
import { toDayString } from '../model/days';
import { roundHalfUp } from '../model/decimal';
import { formatDurationHm, formatDurationHms } from '../model/durations';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { projectCurrency } from '../model/projectCurrency';
import { entryValue } from '../model/rates';
import type { DataSet, RunningTimer } from '../model/types';
import { whenIdleInTurn } from '../model/idleWork';
import { keyHint } from '../shell/keyHint';
import { shownEntriesPreparation } from './entriesList';
import { recentWork } from './recentWork';
import { StartTimerRow } from './StartTimerRow';
import { TodayBudgets } from './TodayBudgets';
import {
  budgetProjects,
  goalColor,
  goalPercent,
  hoursPerProject,
  oneDecimal,
  rawHours,
  shortDate,
  todaysEntries,
  unbilledByCurrency,
} from './todayFigures';

export interface TodayViewProps {
  db: DataSet;
  running: RunningTimer | null;
  now: number;
  onStart: (projectId: string, taskId: string | null, note: string) => void;
  onStop: () => void;
  weekMs: number;
  go: (view: string) => void;
  persona: Persona;
}

/** The start screen: what is unbilled, the day so far, live budgets and the timer. */
export function TodayView({ db, running, now, onStart, onStop, weekMs, go, persona }: TodayViewProps) {
  // Figures over the whole set follow the data set and the day, not the one-second tick.
  const day = toDayString(now);
  const unbilled = useMemo(() => unbilledByCurrency(db), [db]);
  const hoursByProject = useMemo(() => hoursPerProject(db.entries), [db.entries]);
  const today = useMemo(() => todaysEntries(db.entries, now), [db.entries, day]);
  const recent = useMemo(() => recentWork(db.entries, now), [db.entries, day]);
  const budgets = useMemo(() => budgetProjects(db.projects), [db.projects]);
  const activeProjects = useMemo(() => db.projects.filter((p) => !p.archived), [db.projects]);
  const projectName = useMemo(() => new Map(db.projects.map((p) => [p.id, p.name] as const)), [db.projects]);
  const taskName = useMemo(() => new Map(db.tasks.map((t) => [t.id, t.name] as const)), [db.tasks]);

  // Today is the start screen. Ordering the entries and building their search texts while the
  // page is idle spares the entries list a full sort of a large set on its first draw and its
  // first search; later changes only adjust that work.
  useEffect(() => whenIdleInTurn(shownEntriesPreparation(db)), [db.entries, db.projects]);

  const currencies = [...unbilled.keys()];
  const mixed = currencies.length >= 2;
  const bigFigure = mixed
    ? `${currencies.length} currencies`
    : formatMoney(currencies[0] ?? db.settings.currency, roundHalfUp(unbilled.get(currencies[0] ?? '') ?? 0));
  const todayHours = today.reduce((sum, e) => sum + rawHours(e), 0);
  const goal = Number(db.settings.dailyGoalHours ?? 0);

  return (
    <div>
      <div className="headrow">
        <div>
          <h1>Today</h1>
          <div className="sub">{shortDate(now)}</div>
        </div>
        <div style={{ textAlign: 'right' }}>
          <div className="big mono">{bigFigure}</div>
          <div className="sub mono">
            {mixed ? 'unbilled, all time (mixed)' : 'unbilled, all time'} · {formatDurationHm(weekMs)} billable
          </div>
        </div>
      </div>

      {goal > 0 && <GoalBar todayHours={todayHours} goal={goal} />}

      {budgets.length > 0 && <TodayBudgets projects={budgets} hoursByProject={hoursByProject} running={running} now={now} />}

      {db.projects.length === 0 ? (
        <div className="card pad" style={{ marginBottom: 14 }}>
          No {persona.projectNounPlural.toLowerCase()} yet. Add one and you’re rolling.
          <br />
          <button type="button" className="btn primary" onClick={() => go('clients')}>
            Add your first client →
          </button>{' '}
          or{' '}
          <button type="button" className="btn" onClick={() => go('import')}>
            Drag a Harvest CSV
          </button>
        </div>
      ) : (
        <div className="card pad" style={{ marginBottom: 14 }}>
          <div className="startrow">
            {running ? (
              <button type="button" className="btn signal" style={{ fontSize: 15, padding: '10px 20px' }} onClick={onStop}>
                ■ Stop — {projectName.get(running.projectId) ?? ''}
                {running.taskId && taskName.has(running.taskId) ? ` · ${taskName.get(running.taskId)}` : ''}
              </button>
            ) : (
              <StartTimerRow projects={activeProjects} tasks={db.tasks} entries={db.entries} onStart={onStart} persona={persona} />
            )}
            <span className="kbd">{keyHint('Mod+N')} manual entry below</span>
          </div>
        </div>
      )}

      {recent.length > 0 && !running && (
        <div style={{ marginBottom: 14 }}>
          <span className="sub mono">RECENT: </span>
          {recent.map((entry) => (
            <RecentChip
              key={entry.id}
              text={`${projectName.get(entry.projectId) ?? ''}${
                entry.taskId && taskName.has(entry.taskId) ? ` · ${taskName.get(entry.taskId)}` : ''
              } — ${String(entry.note).slice(0, 26)}`}
              onClick={() => onStart(entry.projectId, entry.taskId ?? null, entry.note)}
            />
          ))}
        </div>
      )}

      <table className="grid fixed-cols">
        <colgroup>
          <col style={{ width: '32%' }} />
          <col />
          <col style={{ width: 110 }} />
          <col style={{ width: 120 }} />
        </colgroup>
        <thead>
          <tr>
            <th>Today’s entries</th>
            <th />
            <th className="num">Duration</th>
            <th className="num">Amount</th>
          </tr>
        </thead>
        <tbody>
          {today.map((entry) => (
            <tr key={entry.id}>
              <td className="clip" title={projectName.get(entry.projectId)}>
                {projectName.get(entry.projectId) ?? ''}
              </td>
              <td className="sub clip" title={entry.note}>
                {entry.note}
              </td>
              <td className="num mono">{formatDurationHm(entry.endedAt - entry.startedAt)}</td>
              <td className="num mono">
                {entry.billable ? formatMoney(projectCurrency(db, entry.projectId), entryValue(db, entry)) : '—'}
              </td>
            </tr>
          ))}
          {running && (
            <tr style={{ color: 'var(--signal-text)' }}>
              <td>{projectName.get(running.projectId) ?? ''} — running</td>
              <td />
              <td className="num mono">{formatDurationHms(now - running.startedAt)}</td>
              <td />
            </tr>
          )}
          {today.length === 0 && !running && (
            <tr>
              <td colSpan={4} className="sub">
                Nothing yet. Hit start up top.
              </td>
            </tr>
          )}
        </tbody>
      </table>
    </div>
  );
}

function GoalBar({ todayHours, goal }: { todayHours: number; goal: number }) {
  const percent = goalPercent(todayHours, goal);
  return (
    <div style={{ marginBottom: 14 }}>
      <div className="sub mono" style={{ display: 'flex', justifyContent: 'space-between' }}>
        <span>Daily goal</span>
        <span>
          {oneDecimal(todayHours)} / {goal}h {percent >= 100 ? '✓' : ''}
        </span>
      </div>
      <div style={{ height: 8, borderRadius: 4, background: 'var(--paper-deep)', overflow: 'hidden' }}>
        <div data-testid="goal-fill" style={{ height: '100%', width: `${percent}%`, background: goalColor(percent) }} />
      </div>
    </div>
  );
}

/** A recent piece of work to start again: one line, cut with an ellipsis, whole in its title. */
function RecentChip({ text, onClick }: { text: string; onClick: () => void }) {
  return (
    <button type="button" className="chip recent-chip" title={text} onClick={onClick}>
      <span className="clip">{text}</span>
    </button>
  );
}
