import type { MouseEvent } from 'react';
import type { Persona } from '../model/personas';
import { keyHint } from './keyHint';
import { navGroups, viewTable, type BadgeKind } from './viewTable';

export type BadgeCounts = Record<BadgeKind, number>;

interface SidebarProps {
  view: string;
  collapsed: boolean;
  onToggle: () => void;
  go: (view: string) => void;
  persona: Persona;
  badges: BadgeCounts;
}

// Marks a control as not a window-drag region for the shell.
const noDrag = { 'data-drag-region': 'false' } as const;

export function Sidebar({ view, collapsed, onToggle, go, persona, badges }: SidebarProps) {
  const onCollapseClick = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    onToggle();
  };
  const newInvoice = `New ${persona.invoiceNoun}`;
  return (
    <aside className={collapsed ? 'sidebar collapsed' : 'sidebar'} aria-label="Primary navigation">
      <div className="sidebar-head">
        <div className="wordmark" aria-label="brevlin home">
          brevlin<span>.</span>
        </div>
        <button
          type="button"
          className="collapse-btn"
          {...noDrag}
          aria-label={collapsed ? 'Expand sidebar' : 'Collapse sidebar'}
          title={`${collapsed ? 'Expand' : 'Collapse'} (${keyHint('Mod+Ctrl+S')})`}
          onMouseDown={(event) => event.preventDefault()}
          onClick={onCollapseClick}
        >
          {collapsed ? '»' : '«'}
        </button>
      </div>
      {navGroups.map((group) => (
        <div key={group} className="nav-group" role="group" aria-label={group}>
          <div className="nav-label">{group}</div>
          {viewTable.map((row) => {
            if (!row.nav || row.nav.group !== group) return null;
            const label = row.nav.label(persona);
            const hint = row.nav.key ? keyHint(row.nav.key) : '';
            // A count takes the hint's place on the row, so a long one never cuts the label.
            const count = row.nav.badge ? badges[row.nav.badge] : 0;
            const current = view === row.id;
            return (
              <button
                key={row.id}
                type="button"
                className={current ? 'nav-item on' : 'nav-item'}
                aria-current={current ? 'page' : undefined}
                aria-label={hint ? `${label} ${hint}` : label}
                onClick={() => go(row.id)}
              >
                <span className="nav-icon" aria-hidden="true">
                  {row.nav.icon}
                </span>
                <span className="nav-text">{label}</span>
                {hint && count === 0 && <span className="kbd">{hint}</span>}
                {count !== 0 && (
                  <span className="nav-badge" aria-label={`${count} pending`}>
                    {count}
                  </span>
                )}
              </button>
            );
          })}
        </div>
      ))}
      <div className="nav-group">
        <button
          type="button"
          className={view === 'builder' ? 'nav-item nav-new on' : 'nav-item nav-new'}
          aria-label={`${newInvoice} ${keyHint('Mod+I')}`}
          onClick={() => go('builder')}
        >
          <span className="nav-icon" aria-hidden="true">
            ＋
          </span>
          <span className="nav-text">{newInvoice}</span>
          <span className="kbd">{keyHint('Mod+I')}</span>
        </button>
      </div>
      <div className="sidebar-foot">
        {keyHint('Mod+Ctrl+S')} toggle · {keyHint('Mod+,')} settings
      </div>
    </aside>
  );
}
