import { useEffect } from 'react';
import { useDataSet } from '../model/useDataSet';
import type { RecordId } from '../model/types';

interface ClientSelectProps {
  value: RecordId;
  onChange: (clientId: RecordId) => void;
}

/**
 * A picker over the store's current clients. When it first shows and whenever the number of
 * clients changes, it picks the first client unless a listed one is already chosen.
 */
export function ClientSelect({ value, onChange }: ClientSelectProps) {
  const [db] = useDataSet();
  const clients = db.clients;
  const count = clients.length;
  useEffect(() => {
    const first = clients[0];
    if (first && !clients.some((c) => c.id === value)) onChange(first.id);
    // Only the count decides; a rename must not move the choice.
  }, [count]);
  return (
    <select
      aria-label="Client"
      value={value}
      title={clients.find((c) => c.id === value)?.name}
      onChange={(event) => onChange(event.target.value)}
    >
      {count === 0 ? (
        <option value="">(no clients yet)</option>
      ) : (
        clients.map((c) => (
          <option key={c.id} value={c.id}>
            {c.name}
          </option>
        ))
      )}
    </select>
  );
}
