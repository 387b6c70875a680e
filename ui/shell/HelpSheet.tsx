import type { Persona } from '../model/personas';
import { keyHint } from './keyHint';

export function shortcutRows(persona: Persona): [string, string][] {
  const rows: [string, string][] = [
    ['Mod+1', 'Today'],
    ['Mod+5', 'Timesheet'],
    ['Mod+2', 'Time Entries'],
    ['Mod+3', `Clients & ${persona.projectNounPlural}`],
    ['Mod+4', 'Invoices'],
    ['Mod+I', `New ${persona.invoiceNoun.toLowerCase()}`],
    ['Mod+,', 'Settings'],
    ['Mod+Ctrl+S', 'Toggle sidebar'],
    ['Mod+F', 'Search'],
    ['?', 'Help'],
    ['Esc', 'Close dialogs'],
    ['Mod+Z', 'Undo delete'],
  ];
  return rows.map(([shortcut, meaning]) => [keyHint(shortcut), meaning]);
}

export function HelpSheet({ persona, onClose }: { persona: Persona; onClose: () => void }) {
  return (
    <div className="modal-scrim" onClick={onClose}>
      <div className="card pad help-sheet" role="dialog" aria-label="brevlin Help" onClick={(e) => e.stopPropagation()}>
        <div className="headrow">
          <div className="screen-title">brevlin Help</div>
          <button type="button" className="linkbtn" aria-label="Close help" onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="mono sub">your data: ~/Documents/brevlin/timesheet.db</div>
        <div className="sectlabel">Shortcuts</div>
        <table className="grid">
          <tbody>
            {shortcutRows(persona).map(([key, meaning]) => (
              <tr key={key}>
                <td className="mono">{key}</td>
                <td>{meaning}</td>
              </tr>
            ))}
          </tbody>
        </table>
        <div className="sectlabel">The loop</div>
        <p>Start a timer. Or log hours by hand. Pick entries, make an invoice, mark paid. Expenses tag along on their own.</p>
        <div className="sectlabel">Your data</div>
        <p>
          One file. Yours. Backups run in the back. Point the sync folder at iCloud or Dropbox and use two machines if
          you want.
        </p>
      </div>
    </div>
  );
}
