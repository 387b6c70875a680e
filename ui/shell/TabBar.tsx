/** The row of tabs above a view's panes; the current tab is marked for styles and readers. */
export function TabBar<T extends string>(props: {
  tabs: readonly (readonly [T, string])[];
  current: T;
  onPick: (id: T) => void;
}) {
  return (
    <div className="tabs" role="tablist">
      {props.tabs.map(([id, label]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={props.current === id}
          className={props.current === id ? 'on' : undefined}
          onClick={() => props.onPick(id)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
