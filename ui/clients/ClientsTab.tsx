import { formatMoney } from '../model/money';
import { clientCurrency, unbilledByClient } from '../model/projectCurrency';
import type { Persona } from '../model/personas';
import { showToast } from '../model/toast';
import type { Client } from '../model/types';
import { AddInlineRow } from './AddInlineRow';
import type { CatalogueProps } from './catalogueProps';
import { addClient, clientAddedText } from './catalogue';
import {
  blockedDeleteTitle,
  blockedDeleteToast,
  clientDependents,
  deleteClientMessage,
  isClientDeletable,
  removeClient,
  timerRunsForClient,
} from './clientDeleteGate';
import { LeaveField } from './InlineFields';
import { rowsFillingWindow, useAfterFirstFrame } from '../shell/afterFirstFrame';

// The table's rows, each with its text fields, are about this tall, and its body starts about
// this far down the window: under the toolbar, the view's heading, its tabs and the table head.
const clientRowPx = 45;
const clientsBodyTopPx = 200;

export function ClientsTab({ db, mutate, del, persona, running, onStop }: CatalogueProps) {
  const unbilled = unbilledByClient(db);
  // The rows under the window follow the first frame.
  const allDrawn = useAfterFirstFrame();
  const drawn = allDrawn ? db.clients : db.clients.slice(0, rowsFillingWindow(clientRowPx, clientsBodyTopPx));

  const remove = (client: Client) => {
    // A timer left running on a removed project would later log an entry for nothing.
    if (running && onStop && timerRunsForClient(db, client.id, running)) onStop();
    del((draft) => removeClient(draft, client.id), deleteClientMessage);
  };

  return (
    <>
      <table className="grid">
        <thead>
          <tr>
            <th>Name</th>
            <th>Email</th>
            <th>Currency</th>
            <th className="num">Default rate</th>
            <th className="num">Unbilled</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {db.clients.length === 0 && (
            <tr>
              <td colSpan={6} className="empty">
                {emptyText(persona)}
              </td>
            </tr>
          )}
          {drawn.map((client) => {
            const currency = clientCurrency(db, client.id);
            const rate = Number(client.defaultRate ?? 0);
            const dependents = clientDependents(db, client.id);
            return (
              <tr key={client.id}>
                <td>
                  <b>{client.name}</b>
                </td>
                <td className="sub">{client.email}</td>
                <td>
                  <LeaveField
                    initial={client.currency ?? ''}
                    placeholder={db.settings.currency}
                    width={52}
                    label={`Currency of ${client.name}`}
                    onLeave={(text) =>
                      mutate((draft) => {
                        const found = draft.clients.find((c) => c.id === client.id);
                        if (!found) return;
                        const symbol = text.trim();
                        if (symbol === '') delete found.currency;
                        else found.currency = symbol;
                      })
                    }
                  />
                </td>
                <td className="num mono">{rate ? `${formatMoney(currency, rate)}/hr` : '—'}</td>
                <td className="num mono">{formatMoney(currency, unbilled.get(client.id) ?? 0)}</td>
                <td className="num">
                  {isClientDeletable(dependents) ? (
                    <button type="button" className="linkbtn" title={deleteClientMessage} onClick={() => remove(client)}>
                      ✕
                    </button>
                  ) : (
                    // Blocked: the button only says what is in the way.
                    <button
                      type="button"
                      className="linkbtn"
                      title={blockedDeleteTitle(dependents)}
                      onClick={() => showToast(blockedDeleteToast(client, dependents))}
                    >
                      ✕
                    </button>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <AddInlineRow
        placeholder="Client name"
        onAdd={(name) => {
          mutate((draft) => addClient(draft, name, Date.now()));
          showToast(`${clientAddedText(name)}. Set its default rate in Projects.`);
          return true;
        }}
      />
    </>
  );
}

function emptyText(persona: Persona): string {
  return `No ${persona.clientNoun.toLowerCase()}s. Add one. Then a ${persona.projectNoun.toLowerCase()}.`;
}
