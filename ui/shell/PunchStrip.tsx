import { formatDurationHms } from '../model/durations';
import type { RunningTimer } from '../model/types';

interface PunchStripProps {
  running: RunningTimer | null;
  now: number;
  /** The running project's name, undefined when the project is gone. */
  project: string | undefined;
  overBudget: boolean;
  onStop: () => void;
}

/** The footer strip: the running time and its stop button, or a hint when nothing runs. */
export function PunchStrip({ running, now, project, overBudget, onStop }: PunchStripProps) {
  if (!running) {
    return (
      <footer className="punchstrip" aria-live="polite" aria-label="No timer running">
        <span className="dim">No timer running — pick a project on Today and press ▶</span>
      </footer>
    );
  }
  const classes = ['punchstrip', 'live', overBudget ? 'over-budget' : ''].filter(Boolean).join(' ');
  return (
    <footer
      className={classes}
      aria-live="polite"
      aria-label={`Timer running ${project ?? ''}${overBudget ? ' — over budget' : ''}`}
    >
      <span className="pt mono">{formatDurationHms(now - running.startedAt)}</span>
      <span>{project ?? '—'}</span>
      <button type="button" className="btn sm" onClick={onStop}>
        ■ Stop
      </button>
    </footer>
  );
}
