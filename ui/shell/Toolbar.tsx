import { keyHint } from './keyHint';
import { usePageScrolled } from './usePageScrolled';

export const searchInputId = 'toolbar-search-input';

function placeholderFor(view: string): string {
  if (view === 'entries') return 'Search notes, projects…';
  if (view === 'invoices') return 'Search invoices…';
  return 'Search…';
}

interface ToolbarProps {
  view: string;
  search: string;
  setSearch: (text: string) => void;
  onToggleSidebar: () => void;
  onHelp: () => void;
}

export function Toolbar({ view, search, setSearch, onToggleSidebar, onHelp }: ToolbarProps) {
  const scrolled = usePageScrolled();
  return (
    <header className={scrolled ? 'toolbar scrolled' : 'toolbar'} role="banner">
      <button
        type="button"
        className="btn sm"
        data-drag-region="false"
        aria-label="Toggle sidebar"
        title={`Toggle sidebar (${keyHint('Mod+Ctrl+S')})`}
        onClick={onToggleSidebar}
      >
        ☰
      </button>
      <label className="toolbar-search" aria-label="Search current view">
        <span aria-hidden="true">⌕</span>
        <input
          id={searchInputId}
          type="search"
          aria-label="Search"
          placeholder={placeholderFor(view)}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        {search !== '' && (
          <button type="button" className="linkbtn" aria-label="Clear search" onClick={() => setSearch('')}>
            ✕
          </button>
        )}
        <span className="kbd">{keyHint('Mod+F')}</span>
      </label>
      <span className="toolbar-spacer" />
      <button type="button" className="helpbtn" aria-label="Help and shortcuts (press ?)" title="Help & shortcuts (?)" onClick={onHelp}>
        ?
      </button>
    </header>
  );
}
