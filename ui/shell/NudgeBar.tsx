export interface NudgeAction {
  label: string;
  onClick: () => void;
  primary?: boolean;
}

export interface Nudge {
  msg: string;
  actions: NudgeAction[];
}

export function NudgeBar({ nudge, onDismiss }: { nudge: Nudge; onDismiss: () => void }) {
  return (
    <div className="nudgebar" role="status" aria-live="polite">
      <span className="mono">{nudge.msg}</span>
      {nudge.actions.map((action) => (
        <button
          key={action.label}
          type="button"
          className={action.primary ? 'btn sm primary' : 'btn sm'}
          onClick={action.onClick}
        >
          {action.label}
        </button>
      ))}
      <button type="button" className="linkbtn" aria-label="Dismiss" onClick={onDismiss}>
        ✕
      </button>
    </div>
  );
}
