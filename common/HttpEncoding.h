#pragma once

class QNetworkReply;
class QNetworkRequest;

// Bodies are fetched as the server stores them. Left alone, the network
// stack asks for gzip and inflates each compressed chunk whole before any
// size limit of ours sees a byte: a small answer can fill the memory.
namespace HttpEncoding {

// Asks for the body without any content coding.
void askForIdentity(QNetworkRequest &request);

// True when the answer carries a content coding all the same; its bytes
// are then not the resource.
bool isEncoded(const QNetworkReply *reply);

} // namespace HttpEncoding
