import { formatDurationHms } from '../model/durations';
import type { RunningTimer } from '../model/types';

interface PunchStripProps {
  running: RunningTimer | null;
  /** Receives the strip's place for the toast line (null once the strip is gone). */
  toastPlace: (element: HTMLElement | null) => void;
  now: number;
  /** The running project's name, undefined when the project is gone. */
  project: string | undefined;
  overBudget: boolean;
  onStop: () => void;
}

/**
 * The footer strip: the running time and its stop button, or a hint when nothing runs; between
 * them the place where toasts show. The place stays the same element while the timer starts
 * and stops, so a toast on screen stays where it is.
 */
export function PunchStrip({ running, now, project, overBudget, toastPlace, onStop }: PunchStripProps) {
  const classes = ['punchstrip', running ? 'live' : '', running && overBudget ? 'over-budget' : ''].filter(Boolean).join(' ');
  const label = running ? `Timer running ${project ?? ''}${overBudget ? ' — over budget' : ''}` : 'No timer running';
  return (
    <footer className={classes} aria-live="polite" aria-label={label}>
      {running ? (
        <>
          <span className="pt mono">{formatDurationHms(now - running.startedAt)}</span>
          <span>{project ?? '—'}</span>
        </>
      ) : (
        <span className="dim">No timer running — pick a project on Today and press ▶</span>
      )}
      <div className="strip-toast" ref={toastPlace} />
      {running && (
        <button type="button" className="btn sm" onClick={onStop}>
          ■ Stop
        </button>
      )}
    </footer>
  );
}
