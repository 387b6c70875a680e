import { idleBarText } from './timerRules';

interface IdleBarProps {
  now: number;
  idleSince: number;
  onLogUpToIdle: () => void;
  onKeepRunning: () => void;
}

export function IdleBar({ now, idleSince, onLogUpToIdle, onKeepRunning }: IdleBarProps) {
  return (
    <div className="idlebar" role="alert">
      <span>{idleBarText(now, idleSince)}</span>
      <button type="button" onClick={onLogUpToIdle}>
        Log up to idle
      </button>
      <button type="button" onClick={onKeepRunning}>
        Keep running
      </button>
    </div>
  );
}
